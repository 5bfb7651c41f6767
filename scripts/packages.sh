# Sourced by the set-up scripts: `sudo` holds what runs apt-get as root (empty when root), and
# install_missing installs only the named Debian packages that are not installed yet.
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

install_missing() {
  local p status missing=()
  for p in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}
