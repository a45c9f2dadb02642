# What a distribution installs besides the binaries (desktop entry, icons, manual pages,
# licence), and the Debian package: after a Release build, `cpack -G DEB` in the build
# folder writes velora_<version>_amd64.deb.

# All of it is for Linux desktops and GNU tools; an Apple build keeps its own bundles.
if (APPLE)
    return()
endif()

set (VELORA_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")

# The standalone application's desktop entry and its icon at every size the generator draws.
install (FILES "${VELORA_PACKAGING_DIR}/velora.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

foreach (size IN ITEMS 16 24 32 48 64 128 256)
    install (FILES "${PROJECT_SOURCE_DIR}/resources/velora_icon_${size}.png"
             DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
             RENAME velora.png)
endforeach()

# Manual pages and the changelog go in compressed, as Debian's policy asks; -n keeps the
# file's name and time out of the archive so that two builds give the same bytes.
find_program (VELORA_GZIP gzip REQUIRED)
configure_file ("${VELORA_PACKAGING_DIR}/changelog.in" "${CMAKE_BINARY_DIR}/packaging/changelog" @ONLY)

set (VELORA_COMPRESSED_DOCS "")
foreach (source IN ITEMS "${PROJECT_SOURCE_DIR}/docs/man/velora.1" "${PROJECT_SOURCE_DIR}/docs/man/velora-render.1"
                         "${CMAKE_BINARY_DIR}/packaging/changelog")
    get_filename_component (name "${source}" NAME)
    set (compressed "${CMAKE_BINARY_DIR}/packaging/${name}.gz")
    add_custom_command (OUTPUT "${compressed}"
                        COMMAND "${VELORA_GZIP}" -9 -n -c "${source}" > "${compressed}"
                        DEPENDS "${source}"
                        VERBATIM)
    list (APPEND VELORA_COMPRESSED_DOCS "${compressed}")
endforeach()
add_custom_target (VeloraCompressedDocs ALL DEPENDS ${VELORA_COMPRESSED_DOCS})

install (FILES "${CMAKE_BINARY_DIR}/packaging/velora.1.gz" "${CMAKE_BINARY_DIR}/packaging/velora-render.1.gz"
         DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install (FILES "${VELORA_PACKAGING_DIR}/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog.gz"
         DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/velora")

# The bundles and the standalone are copied as files, not installed as targets, so
# `cmake --install --strip` (and CPack) would leave their symbols in: strip them here, and
# velora-render's notes and comment sections with them, as Debian's own tools do.
install (CODE "
    if (CMAKE_INSTALL_DO_STRIP)
        foreach (binary IN ITEMS lib/vst3/Velora.vst3/Contents/x86_64-linux/Velora.so lib/lv2/Velora.lv2/libVelora.so
                                 bin/velora bin/velora-render)
            execute_process (COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment --remove-section=.note
                                     \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\"
                             RESULT_VARIABLE stripped)
            if (NOT stripped EQUAL 0)
                message (FATAL_ERROR \"could not strip \${binary}\")
            endif()
        endforeach()
    endif()")

# What ships resolves every symbol at load time, so its relocations can be made read-only
# (a missing symbol then fails the load at once instead of crashing later). Sanitizer
# builds leave plug-in symbols to the host's runtime and are never shipped.
if (NOT VELORA_SANITIZE)
    foreach (target IN ITEMS Velora_VST3 Velora_LV2 Velora_Standalone velora-render)
        target_link_options (${target} PRIVATE -Wl,-z,now)
    endforeach()
endif()

set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME velora)
set (CPACK_PACKAGE_VENDOR "Velora Audio")
set (CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set (CPACK_PACKAGE_CONTACT "Velora Audio <packages@velora-audio.org>")
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_STRIP_FILES ON)
set (CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "console channel strip plug-in: gate, compressor and equaliser")
set (CPACK_PACKAGE_DESCRIPTION
"Velora models one channel of a mixing console: input gain, a noise gate, a
compressor and a console-style equaliser (high-pass and low-pass filters,
shelving low and high bands and three peaking mid bands whose bandwidth follows
the gain), optional 2x oversampling, output gain with polarity inversion, peak
meters and 20 programs.

This package contains the VST3 and LV2 plug-ins, the standalone application
velora (JACK or ALSA) and velora-render, which runs audio files through the
channel offline.")

set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set (CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velora-audio.org")
# The dependencies are what dpkg-shlibdeps finds the binaries linked against, plus what the
# framework opens with dlopen, which no tool can see: X11 and its extension library for any
# window (the editor, the standalone), and, recommended, JACK and the optional X extensions.
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set (CPACK_DEBIAN_PACKAGE_DEPENDS "libx11-6, libxext6")
set (CPACK_DEBIAN_PACKAGE_RECOMMENDS "libjack-jackd2-0 | libjack0, libxcursor1, libxinerama1, libxrandr2, libxrender1")
set (CPACK_DEBIAN_COMPRESSION_TYPE xz)
set (CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include (CPack)
