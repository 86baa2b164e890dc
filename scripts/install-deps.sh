#!/usr/bin/env bash
# Installs the Debian packages Pibbet needs to build, test and run.
# A no-op when everything is present; otherwise runs apt-get (as root or via sudo).
#   --web   also what the browser build needs: emscripten, chromium for its
#           tests, dpkg-dev and a source entry to fetch SDL2's source with
#   --fuzz  also clang and its fuzzer runtime (scripts/fuzz, the asan-clang preset)
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld
  libsdl2-dev libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libopenal-dev
  libglm-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libebur128-dev
  xvfb xauth
  libfontconfig-dev fontconfig
  # The installed game's checks (its launcher entry and software-centre
  # description) and the Debian package (dpkg-shlibdeps reads its dependencies).
  desktop-file-utils appstream dpkg-dev
)
WEB=0
FUZZ=0
for arg in "$@"; do
  case "$arg" in
    --web) WEB=1 ;;
    --fuzz) FUZZ=1 ;;
    *) echo "install-deps: unknown option '$arg' (known: --web, --fuzz)" >&2; exit 2 ;;
  esac
done
if [ "$FUZZ" -eq 1 ]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi
if [ "$WEB" -eq 1 ]; then
  # python3 runs emscripten's tools; fonttools cuts the page's text faces down to
  # the characters the game shows; chromium only serves the page's tests.
  # brotli compresses the page's files beside gzip for the servers that offer it.
  PACKAGES+=(emscripten python3 dpkg-dev chromium fonttools brotli)
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=(env)
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  SUDO=()
fi
apt_get() { "${SUDO[@]}" DEBIAN_FRONTEND=noninteractive apt-get "$@"; }

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# SDL2 for the browser is built from Debian's own source package, which needs
# a source entry. Ours is one file of its own, so adding it twice is a no-op and
# the machine's own entries stay untouched.
SRC_LIST=/etc/apt/sources.list.d/pibbet-deb-src.sources
need_src=0
if [ "$WEB" -eq 1 ] && ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then
  need_src=1
fi

if [ ${#missing[@]} -eq 0 ] && [ "$need_src" -eq 0 ]; then
  exit 0
fi
if [ ${#SUDO[@]} -eq 0 ]; then
  what="${missing[*]}"
  [ "$need_src" -eq 0 ] || what="$what a deb-src entry"
  echo "install-deps: need root or sudo to install: $what" >&2
  exit 1
fi

if [ "$need_src" -eq 1 ] && [ ! -f "$SRC_LIST" ]; then
  # shellcheck disable=SC1091
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  echo "install-deps: adding a deb-src entry for $codename ($SRC_LIST)" >&2
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | "${SUDO[@]}" tee "$SRC_LIST" >/dev/null
fi

[ ${#missing[@]} -eq 0 ] || echo "install-deps: installing ${missing[*]}" >&2
apt_get update -q
[ ${#missing[@]} -eq 0 ] || apt_get install -y -q --no-install-recommends "${missing[@]}"
