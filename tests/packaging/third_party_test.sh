#!/usr/bin/env bash
# THIRD-PARTY.md against what the builds link: the Linux programs' shared
# libraries (each traced to its Debian source package) and the libraries
# tools/windows.sh builds into the Windows program, each listed, and nothing
# listed that is not linked.
# usage: third_party_test.sh SOURCE_DIR PROGRAM...
set -uo pipefail
SOURCE=$1
shift
status=0

# listed SECTION: the source packages of a section's table, but header-only ones.
listed() {
  awk -v section="$1" '
    /^## / { inside = index($0, section) == 4 }
    inside && /^\| `/ {
      split($0, cells, "|")
      gsub(/[` ]/, "", cells[2]); gsub(/^ +| +$/, "", cells[5])
      if (cells[5] != "header") print cells[2]
    }' "$SOURCE/THIRD-PARTY.md" | sort -u
}

# compare WHAT LINKED LISTED
compare() {
  local missing extra
  missing=$(comm -23 <(echo "$2") <(echo "$3") | tr '\n' ' ')
  extra=$(comm -13 <(echo "$2") <(echo "$3") | tr '\n' ' ')
  if [ -n "$missing" ]; then
    echo "FAIL: $1 links what THIRD-PARTY.md does not list: $missing"
    status=1
  fi
  if [ -n "$extra" ]; then
    echo "FAIL: THIRD-PARTY.md lists for $1 what it does not link: $extra"
    status=1
  fi
}

# Only what the programs name themselves: the libraries those pull in are
# their packages' business. Each name is found where the loader finds it.
# One dpkg -S for them all (each call reads the whole file database), asked
# with and without /usr, either of which the database may hold.
resolved=$(for program in "$@"; do ldd "$program"; done)
paths=$(for program in "$@"; do
  objdump -p "$program" | awk '/NEEDED/ {print $2}'
done | sort -u | while read -r name; do
  awk -v n="$name" '$1 == n {print $3; exit}' <<<"$resolved"
done)
owners=$(while read -r path; do
  echo "${path#/usr}"; echo "/usr${path#/usr}"
done <<<"$paths" | xargs dpkg -S 2>/dev/null)
held=$(sed 's/.*: //' <<<"$owners")
while read -r path; do
  grep -qxF -e "${path#/usr}" -e "/usr${path#/usr}" <<<"$held" || echo "FAIL: no Debian package holds $path"
done <<<"$paths" | grep . && status=1
direct=$(sed 's/[:,].*//' <<<"$owners" | sort -u | xargs -r dpkg-query -W -f='${source:Package}\n' | sort -u)
[ -n "$direct" ] || { echo "FAIL: no libraries found for $*"; exit 1; }
compare "the Linux build" "$direct" "$(listed Linux)"

# aubio is GPL-3+: dwip-fit alone may link it.
for program in "$@"; do
  if [ "$(basename "$program")" != dwip-fit ] && ldd "$program" | grep -q libaubio; then
    echo "FAIL: $program links aubio, which only dwip-fit may"
    status=1
  fi
done

# The Windows program: the source packages tools/windows.sh builds, and the
# cross compiler's own runtime, linked statically.
windows=$( (sed -n '/^SOURCES=(/,/)/p' "$SOURCE/tools/windows.sh" | grep -o '[a-z0-9+.-]*:[a-z0-9+.-]*' | cut -d: -f1
  echo gcc-mingw-w64
  echo mingw-w64) | sort -u)
compare "the Windows build" "$windows" "$(listed Windows)"
# The web build: Emscripten's runtime, and the libraries tools/web/text_libraries.sh builds.
web=$( (grep -o 'pin_of [a-z0-9+.-]*' "$SOURCE/tools/web/text_libraries.sh" | cut -d' ' -f2
  echo emscripten) | sort -u)
compare "the web build" "$web" "$(listed Web)"
[ $status = 0 ] && echo "THIRD-PARTY.md lists what each build links"
exit $status
