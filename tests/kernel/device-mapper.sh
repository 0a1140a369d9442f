# Sourced inside user-mode Linux by the scripts that put the device mapper between a card and its
# driver and pull the card at a count of writes (card-save, card-copy-faults).

dm() { dmsetup --noudevsync "$@"; }

# The host's /sys shows through the shared root; the card's statistics are in the machine's own.
mount -t sysfs sysfs /sys
# Only the program under test may write to the card, or no count of writes would repeat.
echo 0 >/proc/sys/vm/dirty_writeback_centisecs

# Sets $statistics to the /sys folder of the device-mapper device named $1, whose stat file
# pull_card reads. Read by bash alone: every program started in the machine costs a fraction of a
# second, and the power-cut tests look a device up once for every pull.
find_statistics() {
    local name_file name
    for name_file in /sys/block/dm-*/dm/name; do
        read -r name <"$name_file"
        if [ "$name" = "$1" ]; then
            statistics=${name_file%/dm/name}
            return 0
        fi
    done
    echo "no device-mapper device named $1" >&2
    return 1
}
