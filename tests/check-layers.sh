#!/usr/bin/env bash
# check-layers.sh SOURCE_DIR QT_WIDGETS_HEADERS CORE_FOLDER...
# Fails when a core folder includes a file of this tree outside the core
# folders (app/, tests/, ...) or a Qt Widgets header, and when a front end
# of app/ (a folder of its own) includes another's, or what they share
# (app/ itself) includes one of them; only the program's entry, main.cpp,
# sees them all. The core's include root
# already makes the compiler refuse "app/window.h" and <QWidget>; this check
# also sees what the compiler finds from the including file's own folder
# ("../app/window.h") and a header that no core source compiles.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
widgets_dir=$2
shift 2

declare -A core widgets
for folder in "$@"; do
    core[$folder]=1
done
for header in "$widgets_dir"/*; do
    widgets[${header##*/}]=1
done
((${#widgets[@]} > 1)) || { echo "no Qt Widgets headers in $widgets_dir" >&2; exit 2; }

# The folder of the tree that `spelled`, included from `file`, names, if it
# names a file of the tree: looked for from the file's own folder, then from
# the tree's top, as the compiler does.
tree_folder() {
    local file=$1 spelled=$2 base path
    for base in "$source_dir/$(dirname "$file")" "$source_dir"; do
        path=$(realpath -m --relative-to="$source_dir" "$base/$spelled")
        if [[ -e $source_dir/$path && $path != ../* ]]; then
            echo "${path%%/*}"
            return
        fi
    done
}

status=0
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'
while IFS= read -r found; do
    file=${found%%:*}
    rest=${found#*:}
    line=${rest%%:*}
    [[ ${rest#*:} =~ $include ]] || continue
    spelled=${BASH_REMATCH[1]}
    if [[ $spelled == QtWidgets || $spelled == QtWidgets/* || -n ${widgets[$spelled]:-} ]]; then
        echo "$file:$line: includes the Qt Widgets header $spelled: widgets belong in app/"
        status=1
        continue
    fi
    folder=$(tree_folder "$file" "$spelled")
    if [[ -n $folder && -z ${core[$folder]:-} ]]; then
        echo "$file:$line: includes $spelled, from $folder/, above the core"
        status=1
    fi
done < <(cd "$source_dir" && grep -rnE "$include" -- "$@")

# The front end of app/ that a path of the tree is in: its folder under
# app/, or "shared" for app/ itself.
front_end() {
    local path=${1#app/}
    [[ $path == */* ]] && echo "${path%%/*}" || echo shared
}

while IFS= read -r found; do
    file=${found%%:*}
    rest=${found#*:}
    line=${rest%%:*}
    [[ $file == app/main.cpp ]] && continue
    [[ ${rest#*:} =~ $include ]] || continue
    spelled=${BASH_REMATCH[1]}
    [[ $spelled == app/*/* ]] || continue
    from=$(front_end "$file")
    to=$(front_end "$spelled")
    if [[ $from != "$to" ]]; then
        echo "$file:$line: includes $spelled: the $from part of app/ reaches into $to/"
        status=1
    fi
done < <(cd "$source_dir" && grep -rnE "$include" -- app)
exit $status
