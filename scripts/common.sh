# What ./run, ./test and ./bench share. Sourced from the project's top folder.

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages GROUP...: installs those packages of the groups in packages.txt that are missing.
install_packages() {
    local group package missing=()
    local -A installed=()
    while read -r package; do
        installed[$package]=1
    done < <(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p')
    for group in "$@"; do
        for package in $(sed -n "/^\[$group\]/,/^$/{/^[a-z]/p}" packages.txt); do
            [ -n "${installed[$package]:-}" ] || missing+=("$package")
        done
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build PRESET TARGET...: configures a preset of CMakePresets.json and builds the targets.
build() {
    local preset=$1
    shift
    cmake --preset "$preset" --log-level=WARNING >/dev/null
    cmake --build --preset "$preset" --target "$@"
}
