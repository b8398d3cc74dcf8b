# The Debian packages the console, its tests and its tools need, and an idempotent installer.
zoren_packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-qpa-plugins libgl-dev
  libx11-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  python3-dbfread libshp-dev
  socat xvfb poppler-utils fonts-dejavu-core fonts-liberation
  g++-mingw-w64-x86-64-posix wine64 googletest
  dpkg-dev file help2man lintian desktop-file-utils systemd
  libpq-dev postgresql
)

install_packages() {
  local missing=()
  for package in "${zoren_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
      || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}
