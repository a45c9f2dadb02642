# Completes the LV2 description that the framework's helper writes into the bundle after
# every link of the LV2 module. Run as a script right after that helper:
#   cmake -D BUNDLE=<dir> -D URI=<plug-in URI> -D HOMEPAGE=<url> -D EMAIL=<address>
#         -D LICENSE=<licence IRI> -P VeloraLv2Description.cmake
#
# The helper leaves the maintainer's e-mail as an empty IRI (which hosts resolve to the
# description file itself), files the plug-in under no class but lv2:Plugin, names no
# homepage or licence, and writes a few statements the LV2 vocabulary does not allow. Each
# edit below must find the helper's text exactly once, so a framework update that changes
# the text stops the build instead of leaving a half-corrected description.

foreach (variable IN ITEMS BUNDLE URI HOMEPAGE EMAIL LICENSE)
    if (NOT DEFINED ${variable})
        message (FATAL_ERROR "VeloraLv2Description: ${variable} is not set")
    endif()
endforeach()

function (replace_once text_var file old new)
    string (FIND "${${text_var}}" "${old}" first)
    string (FIND "${${text_var}}" "${old}" last REVERSE)

    if (first EQUAL -1 OR NOT first EQUAL last)
        message (FATAL_ERROR "VeloraLv2Description: ${file} does not hold exactly one \"${old}\"")
    endif()

    string (REPLACE "${old}" "${new}" result "${${text_var}}")
    set (${text_var} "${result}" PARENT_SCOPE)
endfunction()

# dsp.ttl: classes, homepage, licence and the maintainer's address. doap:Project is what
# the maintainer and release statements describe.
file (READ "${BUNDLE}/dsp.ttl" dsp)
replace_once (dsp dsp.ttl "\ta lv2:Plugin ;\n"
    "\ta lv2:Plugin , lv2:EQPlugin , lv2:DynamicsPlugin , doap:Project ;\n")
replace_once (dsp dsp.ttl "\tlv2:minorVersion "
    "\tdoap:homepage <${HOMEPAGE}> ;\n\tdoap:license <${LICENSE}> ;\n\tlv2:minorVersion ")
replace_once (dsp dsp.ttl "\t\tfoaf:mbox <> ;\n" "\t\tfoaf:mbox <mailto:${EMAIL}> ;\n")
file (WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

# ui.ttl: "no user resize" is a feature, not extension data; the options interface is
# extension data, not a feature. Both stay where they belong.
file (READ "${BUNDLE}/ui.ttl" ui)
replace_once (ui ui.ttl "\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;"
    "\t\topts:interface ,\n\t\tui:resize ;")
replace_once (ui ui.ttl "\t\tui:noUserResize ,\n\t\topts:interface ,\n\t\topts:options ;"
    "\t\tui:noUserResize ,\n\t\topts:options ;")
file (WRITE "${BUNDLE}/ui.ttl" "${ui}")

# manifest.ttl: the programs are presets that store a program number under a property of
# the plug-in's own; define it, so the presets use no unknown term.
file (READ "${BUNDLE}/manifest.ttl" manifest)
replace_once (manifest manifest.ttl "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n")
string (APPEND manifest
    "<${URI}:Program>\n"
    "\ta rdf:Property ;\n"
    "\trdfs:label \"program number\" ;\n"
    "\trdfs:comment \"The number of the program a preset selects, counted from 0.\" ;\n"
    "\trdfs:range xsd:int .\n")
file (WRITE "${BUNDLE}/manifest.ttl" "${manifest}")
