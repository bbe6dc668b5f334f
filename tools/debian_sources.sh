# Debian's own source packages, fetched at the versions of this machine's
# installed packages, for the libraries the Windows and web builds compile
# themselves. Sourced by those scripts, with SOURCES_CACHE set to the folder
# that keeps the downloads and the unpacked sources.
#   pin_of SOURCE:PACKAGE   prints SOURCE=VERSION, VERSION the installed PACKAGE's source version
#   fetch SOURCE=VERSION    unpacks it (once) and sets SRC to its folder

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

fetch() {
  local name=${1%%=*} version=${1#*=}
  # No epoch in the folder name: make takes its colon for a rule.
  local dir=$SOURCES_CACHE/src/$name-${version#*:}
  if [ ! -d "$dir" ]; then
    [ -n "${APT_OPTIONS+x}" ] || apt_private
    download_source "$1"
    rm -rf "$dir.part" && mkdir -p "$SOURCES_CACHE/src"
    dpkg-source --no-check -x "$SOURCES_CACHE/download/${name}_${version#*:}.dsc" "$dir.part" >/dev/null
    mv "$dir.part" "$dir"
  fi
  SRC=$dir
}
