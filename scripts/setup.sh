#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing.
# Sourced by test.sh and demo.sh; works as root (apt-get), with sudo, or as a
# normal user when the packages are already present.
gapfill_install_packages() {
  local pkgs=(cmake g++ make zlib1g-dev libgtest-dev libgmock-dev python3 gzip)
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "Missing packages (${missing[*]}) and no root rights: install them first." >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq && $sudo apt-get install -y -qq "${missing[@]}"
}
