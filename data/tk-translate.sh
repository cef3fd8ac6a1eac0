#!/bin/sh
# tk-translate: starts Velunio from lib/velunio beside this script's bin
# folder. The window runs in that folder, where it finds its images; a
# translation run stays in the caller's folder, where the files it names are.
set -e
here=$(dirname -- "$(readlink -f -- "$0")")
program_dir=$here/../lib/velunio
for argument do
  case $argument in
    --) break ;;
    --translate) exec "$program_dir/tk-translate" "$@" ;;
  esac
done
cd -- "$program_dir"
exec ./tk-translate "$@"
