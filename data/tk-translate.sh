#!/bin/sh
# tk-translate: starts Velunio in its own folder, lib/velunio beside this
# script's bin folder, where the program finds its images and its CA bundle.
set -e
here=$(dirname -- "$(readlink -f -- "$0")")
cd -- "$here/../lib/velunio"
exec ./tk-translate "$@"
