#!/bin/sh
# stage_drive.sh setup|cleanup <wine prefix> <install tree> <mount folder>
# Gives the stage tests a small filesystem of their own, so that free space
# is real and can run out: a 4 MB tmpfs on the mount folder, seen in the
# prefix as drive S:. Where no mount can be made the link is not made and
# the tests that need it say so and skip.
action=$1 prefix=$2 tree=$3 mnt=$4
tools=$(cd "$(dirname "$0")/../../tools" && pwd)
case "$action" in
setup)
  [ -d "$prefix/drive_c" ] || "$tools/make-prefix" "$prefix" "$tree" >/dev/null || exit 1
  mkdir -p "$mnt"
  if ! mountpoint -q "$mnt"; then
    if [ "$(id -u)" = 0 ]; then
      mount -t tmpfs -o size=4m qrvn-stage "$mnt" || { echo "stage drive: tmpfs mount failed"; exit 0; }
    elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
      sudo -n mount -t tmpfs -o size=4m,mode=1777 qrvn-stage "$mnt" || { echo "stage drive: mount failed"; exit 0; }
    else
      echo "stage drive: not root, no small filesystem can be mounted"
      exit 0
    fi
  fi
  ln -sfn "$mnt" "$prefix/dosdevices/s:"
  echo "stage drive: S: -> $mnt"
  ;;
cleanup)
  rm -f "$prefix/dosdevices/s:"
  if mountpoint -q "$mnt"; then
    if [ "$(id -u)" = 0 ]; then umount "$mnt"; else sudo -n umount "$mnt"; fi
  fi
  ;;
esac
exit 0
