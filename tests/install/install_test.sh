#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere, and
# runs the installed program from a third folder with the source and build
# trees hidden (where the system lets a test mount over them): the game must
# find its segments, skins, faces and pages beside itself and nowhere else.
# Everything it writes goes into the temporary folder; nothing of the user's
# is read, written or removed.
#   install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
APP_ID=com.tarnwick.pibbet

WORK=$(mktemp -d "${TMPDIR:-/tmp}/pibbet-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$BUILD" --prefix "$WORK/first" --strip >"$WORK/install.log" ||
  { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
# A prefix is relocatable: nothing in it may know where it was installed.
mv "$WORK/first" "$WORK/prefix"
PREFIX=$WORK/prefix

for f in bin/pibbet share/pibbet/skins.json share/pibbet/privacy.html share/pibbet/terms.html \
         share/pibbet/fonts/DejaVuSans.ttf share/pibbet/fonts/DejaVuSans-Bold.ttf \
         share/applications/$APP_ID.desktop share/metainfo/$APP_ID.metainfo.xml \
         share/icons/hicolor/48x48/apps/$APP_ID.png share/icons/hicolor/256x256/apps/$APP_ID.png; do
  [ -s "$PREFIX/$f" ] || fail "$f is not installed"
done
shipped=$(find "$PREFIX/share/pibbet/segments" -name '*.json' | wc -l)
authored=$(find "$SOURCE/assets/segments" -name '*.json' | wc -l)
[ "$shipped" -eq "$authored" ] || fail "$shipped of $authored segments are installed"
[ "$(find "$PREFIX/share/pibbet" -type l | wc -l)" -eq 0 ] || fail "the installed files hold links into the build tree"
# The stripped program names neither tree: no compiled-in paths to fall back on.
for tree in "$SOURCE" "$BUILD"; do
  if grep -q -F -a "$tree" "$PREFIX/bin/pibbet"; then fail "the installed program holds the path $tree"; fi
done

# The launcher entry and the software centre's description, as the
# distribution's own checkers see them.
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/install-deps.sh installs it)"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/install-deps.sh installs it)"
desktop-file-validate "$PREFIX/share/applications/$APP_ID.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net --no-color "$PREFIX/share/metainfo/$APP_ID.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
  { cat "$WORK/appstream.log" >&2; fail "the AppStream metadata does not validate"; }
grep -q "^Icon=$APP_ID$" "$PREFIX/share/applications/$APP_ID.desktop" || fail "the entry names another icon"

# The runs: a clean home, no variable pointing back at the trees.
mkdir -p "$WORK/elsewhere" "$WORK/home"
cat >"$WORK/run.sh" <<RUN
set -euo pipefail
cd "$WORK/elsewhere"
export HOME="$WORK/home" PATH=/usr/bin:/bin LP_NUM_THREADS=2 ALSOFT_DRIVERS=null
unset XDG_DATA_HOME PIBBET_DATA_DIR PIBBET_FONT_DIR
"$PREFIX/bin/pibbet" --version >"$WORK/version.out"
"$PREFIX/bin/pibbet" --offscreen --frames 30 --dump-ui >"$WORK/menu.out" 2>"$WORK/menu.err"
cp "$WORK/home/.local/share/pibbet/logs/pibbet.log" "$WORK/menu.log"
"$PREFIX/bin/pibbet" --headless --autoplay --autostart --frames 1800 --seed 3 >"$WORK/run.out" 2>"$WORK/run.err"
RUN
hidden=0
# A private mount namespace with empty folders over both trees, where allowed.
if command -v unshare >/dev/null &&
   unshare --mount --propagation private true 2>/dev/null; then
  unshare --mount --propagation private bash -c \
    "mount -t tmpfs none '$BUILD' && mount -t tmpfs none '$SOURCE' && bash '$WORK/run.sh'" ||
    { cat "$WORK"/*.err >&2 2>/dev/null || true; fail "the installed program failed with the trees hidden"; }
  hidden=1
else
  bash "$WORK/run.sh" || { cat "$WORK"/*.err >&2 2>/dev/null || true; fail "the installed program failed"; }
fi

version=$(sed -n 's/^project(pibbet VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
[ "$(cat "$WORK/version.out")" = "pibbet $version" ] || fail "--version printed '$(cat "$WORK/version.out")'"
grep -q "view=MainMenuView" "$WORK/menu.out" || { cat "$WORK/menu.out" "$WORK/menu.err" >&2; fail "no main menu"; }
grep -q "MainMenuView" "$WORK/menu.out" || fail "the menu dump is missing"
head -n1 "$WORK/menu.log" | grep -q -x "pibbet $version: pibbet --offscreen --frames 30 --dump-ui" ||
  fail "the log starts with '$(head -n1 "$WORK/menu.log")'"
grep -q "Game files: $PREFIX/share/pibbet$" "$WORK/menu.log" || fail "the game files were not taken from the prefix"
grep -q "Font DejaVuSans-Bold.ttf: $PREFIX/share/pibbet/fonts/" "$WORK/menu.log" || fail "the shipped faces were not used"
if grep -q "warning" "$WORK/menu.err" "$WORK/run.err"; then
  cat "$WORK/menu.err" "$WORK/run.err" >&2
  fail "the installed program warned"
fi
summary=$(grep '^summary ' "$WORK/run.out") || fail "no summary of the run"
case "$summary" in *" state=running "*) ;; *) fail "the run did not run: $summary" ;; esac
meters=$(sed -n 's/.* meters=\([0-9]*\) .*/\1/p' <<<"$summary")
[ "${meters:-0}" -gt 300 ] || fail "the run covered ${meters:-0} m: $summary"
[ -d "$WORK/home/.local/share/pibbet" ] || fail "the saves did not go to HOME/.local/share/pibbet"

# Without the shipped faces the system's come through fontconfig.
rm -r "$PREFIX/share/pibbet/fonts"
(cd "$WORK/elsewhere" && HOME="$WORK/home" ALSOFT_DRIVERS=null LP_NUM_THREADS=2 \
  "$PREFIX/bin/pibbet" --offscreen --frames 3 >/dev/null 2>"$WORK/nofonts.err") || fail "the program failed without its faces"
log=$WORK/home/.local/share/pibbet/logs/pibbet.log
grep -q "Font DejaVuSans.ttf: /" "$log" || { cat "$WORK/nofonts.err" >&2; fail "fontconfig gave no face in place of the shipped one"; }
if grep -q "Font DejaVuSans.ttf: $PREFIX" "$log"; then fail "a removed face was read"; fi
if grep -q "not found" "$WORK/nofonts.err"; then cat "$WORK/nofonts.err" >&2; fail "no face without the shipped ones"; fi

echo "install test: installed, moved and ran from elsewhere$([ "$hidden" -eq 1 ] && echo ' with the trees hidden'): $summary"
