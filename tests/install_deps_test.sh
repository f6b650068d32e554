#!/bin/sh
# Runs scripts/install-deps against stand-ins for dpkg-query, id, sudo and
# apt-get, and checks what it would run: as root and as another user, with
# and without a missing package, with and without sudo.
set -u
script="$1/scripts/install-deps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

stand_in() {
    printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}

# check NAME UID MISSING SUDO EXPECTED_STATUS EXPECTED_LOG
check() {
    rm -rf "${work:?}/bin"
    mkdir "$work/bin"
    ln -s "$(command -v grep)" "$work/bin/grep"
    : >"$work/log"
    stand_in id "[ \"\$1\" = -u ] && echo $2"
    if [ "$3" = missing ]; then
        # shellcheck disable=SC2016 # expanded by the stand-in
        stand_in dpkg-query 'for last; do :; done
if [ "$last" = espeak-ng ]; then echo "deinstall ok config-files"; else echo "install ok installed"; fi'
    else
        stand_in dpkg-query 'echo "install ok installed"'
    fi
    stand_in apt-get "echo \"apt-get \$* (\${DEBIAN_FRONTEND:-asks})\" >>'$work/log'"
    if [ "$4" = sudo ]; then
        stand_in sudo "echo \"sudo \$*\" >>'$work/log'"
    fi
    PATH="$work/bin" "$script" >"$work/out" 2>&1
    status=$?
    if [ "$status" != "$5" ] || [ "$(cat "$work/log")" != "$6" ]; then
        echo "FAILED $1: status $status (expected $5), ran:"
        cat "$work/log"
        echo "expected:"
        echo "$6"
        echo "output:"
        cat "$work/out"
        failures=$((failures + 1))
    fi
}

check root_nothing_missing 0 none none 0 ""
check root_missing 0 missing none 0 "apt-get update (noninteractive)
apt-get install -y --no-install-recommends espeak-ng (noninteractive)"
check user_nothing_missing 1000 none sudo 0 ""
check user_missing_with_sudo 1000 missing sudo 0 "sudo apt-get update
sudo apt-get install -y --no-install-recommends espeak-ng"
check user_missing_without_sudo 1000 missing none 1 ""
if ! grep -q "apt-get install --no-install-recommends espeak-ng" "$work/out"; then
    echo "FAILED user_missing_without_sudo: no command to run as root in its message:"
    cat "$work/out"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
