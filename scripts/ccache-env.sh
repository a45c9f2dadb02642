# Sourced by the build scripts: clones of the repository in different folders (a CI run's
# fresh clone, a second work tree) share the compiler cache. Paths inside the clone are
# hashed relative to it, system paths stay as they are, and the sanitizer builds' debug
# information does not tie an object to the folder it was compiled in.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
export CCACHE_NOHASHDIR=1
