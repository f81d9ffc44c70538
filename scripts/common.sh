# What ./run, ./test and ./bench share. Sourced from the project's top folder.

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# as_root_in_clone COMMAND...: takes the script's place and runs the command as root; what root has written in the clone,
# such as ctest's logs, the lists of tests and GStreamer's registry, then belongs to the clone's owner again. A signal
# that ends the script, also one sent to the script alone, ends the command first.
as_root_in_clone() {
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    # A shell heeds a signal only once the command in its foreground has ended, so the command runs in the background.
    exec "${sudo[@]}" sh -c 'trap "chown -R -h --from=0 $0 ." EXIT
        "$@" &
        child=$!
        trap "kill $child" INT TERM HUP
        wait $child
        status=$?
        while kill -0 $child 2>/dev/null; do wait $child; status=$?; done
        exit $status' "$(stat -c %u:%g .)" "$@"
}

# install_packages GROUP...: installs those packages of the groups in packages.txt that are missing. A name that ends in
# "?" is installed where the release has such a package.
install_packages() {
    local group package missing=() optional=()
    local -A installed=()
    while read -r package; do
        installed[$package]=1
    done < <(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p')
    for group in "$@"; do
        for package in $(sed -n "/^\[$group\]/,/^$/{/^[a-z]/p}" packages.txt); do
            if [ -n "${installed[${package%\?}]:-}" ]; then
                continue
            elif [[ $package == *\? ]]; then
                optional+=("${package%\?}")
            else
                missing+=("$package")
            fi
        done
    done
    local updated=
    if [ ${#missing[@]} -gt 0 ]; then
        as_root apt-get update -qq
        updated=1
    fi
    for package in "${optional[@]}"; do
        ! apt-cache show "$package" >/dev/null 2>&1 || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    echo "Installing ${missing[*]}"
    [ -n "$updated" ] || as_root apt-get update -qq
    local before
    before=$(service_links)
    # Neither the suite nor its tests use the services that come with these packages: a test starts each server that it
    # needs, on a port of its own. So they are not started now, unless the machine has a policy of its own for that, and
    # neither at boot nor at a user's login.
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
    disable_services $(LC_ALL=C comm -13 <(echo "$before") <(service_links))
}

# What starts services: the links by which init scripts start at boot, those by which systemd units start at boot or at
# every user's login or are known by another name, and the entries that every user's desktop starts at login.
service_links() {
    # Any of these folders may be missing.
    find /etc/rc[2-5].d /etc/systemd/system /etc/systemd/user /etc/xdg/autostart \
        -path '*/rc?.d/S*' -o -path '/etc/systemd/*' -type l ! -lname /dev/null -o -path '*/autostart/*.desktop' \
        2>/dev/null | LC_ALL=C sort || true
}

# disable_services LINK...: takes away those links, so that nothing that they start starts at boot or at login, and stops
# what they started. Only the links go: disabling a unit by its name could also take links that were there before.
disable_services() {
    [ $# -gt 0 ] || return 0
    local link service running=
    [ ! -d /run/systemd/system ] || running=1
    for link in "$@"; do
        service=
        case $link in
        */rc?.d/*)
            service=${link##*/rc?.d/S??}
            as_root update-rc.d "$service" disable >/dev/null 2>&1 || true
            ;;
        /etc/xdg/autostart/*)
            # Renamed aside, so that no desktop reads it, and so that an update of its package puts its new version
            # aside too.
            as_root dpkg-divert --quiet --local --rename --divert "$link.disabled" --add "$link"
            ;;
        *)
            as_root rm -f "$link"
            [[ $link != /etc/systemd/system/* ]] || service=${link##*/}
            ;;
        esac
        [[ -z $running || -z $service ]] || as_root systemctl --quiet stop "$service" || true
    done
    [ -z "$running" ] || as_root systemctl daemon-reload
}

# build PRESET TARGET...: configures a preset of CMakePresets.json and builds the targets.
build() {
    local preset=$1
    shift
    cmake --preset "$preset" --log-level=WARNING >/dev/null
    cmake --build --preset "$preset" --target "$@"
}
