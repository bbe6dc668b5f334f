# Debian's own source packages, fetched at the versions of this machine's
# installed packages, for the libraries the Windows and web builds compile
# themselves. Sourced by those scripts, with SOURCES_CACHE set to the folder
# that keeps the downloads and the unpacked sources.
#   pin_of SOURCE:PACKAGE   prints SOURCE=VERSION, VERSION the installed PACKAGE's source version
#   fetch SOURCE=VERSION    unpacks it (once) and sets SRC to its folder and
#                           BUILT_VERSION to the version unpacked there
# A security update's source can be missing from the archive the machine
# reaches while its binary packages are there; then the newest revision of
# the same upstream release the archive does give is built, and said.

pin_of() {
  printf '%s=%s\n' "${1%%:*}" "$(dpkg-query -W -f='${source:Version}' "${1#*:}")"
}

# A private list of Debian's source packages, made from this machine's own
# package sources: the same suites, "deb-src" for "deb".
apt_private() {
  local apt=$SOURCES_CACHE/apt
  mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/sources.list.d"
  : >"$apt/sources.list"
  rm -f "$apt/sources.list.d/"*
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt/sources.list"
  fi
  for file in /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt/sources.list"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] && sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/$(basename "$file")"
  done
  APT_OPTIONS=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
               -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache::Archives=$apt/archives" -o "APT::Get::Only-Source=true")
  # The cache may be in a home folder apt's own user cannot enter.
  [ "$(id -u)" -eq 0 ] && APT_OPTIONS+=(-o "APT::Sandbox::User=root")
  apt-get "${APT_OPTIONS[@]}" -q update >/dev/null
}

# download_source NAME=VERSION: the source package's files, each checked
# against the hash of apt's signed index. An upstream signature (.asc) that a
# mirror lacks is not needed for that.
download_source() {
  local uri file size hash
  mkdir -p "$SOURCES_CACHE/download"
  apt-get "${APT_OPTIONS[@]}" -q source --print-uris "$1" | grep "^'" |
    while read -r uri file size hash; do
      uri=${uri//\'/}
      [ -f "$SOURCES_CACHE/download/$file" ] &&
        echo "${hash#SHA256:}  $SOURCES_CACHE/download/$file" | sha256sum -c --quiet - 2>/dev/null && continue
      if ! curl -fsSL -o "$SOURCES_CACHE/download/$file.part" "$uri" 2>/dev/null; then
        [[ $file == *.asc ]] && continue
        echo "Could not download $uri" >&2
        return 1
      fi
      echo "${hash#SHA256:}  $SOURCES_CACHE/download/$file.part" | sha256sum -c --quiet - ||
        { echo "$file does not match apt's index" >&2; return 1; }
      mv "$SOURCES_CACHE/download/$file.part" "$SOURCES_CACHE/download/$file"
    done
}

# source_versions NAME UPSTREAM: the archive's revisions of NAME's UPSTREAM
# release, newest first.
source_versions() {
  apt-cache "${APT_OPTIONS[@]}" showsrc "$1" 2>/dev/null | awk '/^Version: / {print $2}' |
    awk -v upstream="$2" '{v = $0; sub(/^[0-9]+:/, "", v); sub(/-[^-]*$/, "", v)} v == upstream' | sort -Vru
}

fetch() {
  local name=${1%%=*} version=${1#*=}
  # No epoch in the folder name: make takes its colon for a rule.
  local dir=$SOURCES_CACHE/src/$name-${version#*:}
  if [ ! -d "$dir" ]; then
    [ -n "${APT_OPTIONS+x}" ] || apt_private
    local built=$version upstream candidate
    if ! download_source "$1" 2>/dev/null; then
      upstream=${version#*:}
      upstream=${upstream%-*}
      built=""
      for candidate in $(source_versions "$name" "$upstream"); do
        [ "$candidate" = "$version" ] && continue
        download_source "$name=$candidate" 2>/dev/null && built=$candidate && break
      done
      if [ -z "$built" ]; then
        echo "Could not download the source of $name $version, nor of another revision of $upstream" >&2
        return 1
      fi
      echo "The source of $name $version is not in the archive: building $built, the newest revision there" \
           "(it lacks the fixes of $version)" >&2
    fi
    rm -rf "$dir.part" && mkdir -p "$SOURCES_CACHE/src"
    dpkg-source --no-check -x "$SOURCES_CACHE/download/${name}_${built#*:}.dsc" "$dir.part" >/dev/null
    echo "$built" >"$dir.part/.debian-version"
    mv "$dir.part" "$dir"
  fi
  SRC=$dir
  BUILT_VERSION=$(cat "$SRC/.debian-version" 2>/dev/null || echo "$version")
}
