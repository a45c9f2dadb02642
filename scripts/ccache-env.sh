# Sourced by the build scripts: clones of the repository in different folders (a CI run's
# fresh clone, a second work tree) share the compiler cache. Absolute paths are hashed as
# paths relative to the build folder, and the sanitizer builds' debug information does
# not tie an object to the folder it was compiled in.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-/}"
export CCACHE_NOHASHDIR=1
