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
    local before
    before=$(service_links)
    # Neither the suite nor its tests use the services that come with these packages: a test starts each server that it
    # needs, on a port of its own. So they are not started now, unless the machine has a policy of its own for that, and
    # not at boot either.
    local policy=/usr/sbin/policy-rc.d ours=
    if [ ! -e $policy ]; then
        ours=1
        trap "as_root rm -f $policy" EXIT
        printf '#!/bin/sh\nexit 101\n' | as_root tee $policy >/dev/null
        as_root chmod 755 $policy
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    if [ -n "$ours" ]; then
        as_root rm -f $policy
        trap - EXIT
    fi
    disable_services $(comm -13 <(echo "$before") <(service_links))
}

# The links by which init scripts and systemd units start at boot.
service_links() {
    find /etc/rc[2-5].d /etc/systemd/system -path '*/rc?.d/S*' -o -path '*.wants/*' 2>/dev/null | sort
}

# disable_services LINK...: stops the services of those links and keeps them from starting at boot.
disable_services() {
    local link name
    for link in "$@"; do
        name=${link##*/}
        if [[ $link == */rc?.d/* ]]; then
            name=${name:3}
            as_root update-rc.d "$name" disable >/dev/null 2>&1 || true
        elif command -v systemctl >/dev/null; then
            as_root systemctl --quiet disable "$name" || true
        else
            as_root rm -f "$link"
        fi
        [ ! -d /run/systemd/system ] || as_root systemctl --quiet stop "$name" || true
    done
}

# build PRESET TARGET...: configures a preset of CMakePresets.json and builds the targets.
build() {
    local preset=$1
    shift
    cmake --preset "$preset" --log-level=WARNING >/dev/null
    cmake --build --preset "$preset" --target "$@"
}
