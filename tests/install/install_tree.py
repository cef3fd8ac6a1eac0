#!/usr/bin/env python3
"""Installs the build with `cmake --install` into a scratch prefix, then
checks each installed path against a table; nothing else may be installed.

Arguments: the build folder, the source folder, the application id and the
project's version."""
import gzip
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

build, source, app_id, version = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3], sys.argv[4]

IMAGES = [
    "arrow-right.png", "edit-copy.png", "edit-paste.png", "edit-clear.png",
    "vcs-update-required.png", "svn-update.png", "svn-commit.png",
    "format-font-size-more.png", "format-font-size-less.png", "media-skip-backward.png",
    "settings.png", "key.png", "Babel-tower-with-stairs.png",
    # Twice as large, for screens scaled by two.
    "arrow-right@2x.png", "edit-copy@2x.png", "edit-paste@2x.png", "edit-clear@2x.png",
    "vcs-update-required@2x.png", "svn-update@2x.png", "svn-commit@2x.png",
    "format-font-size-more@2x.png", "format-font-size-less@2x.png", "media-skip-backward@2x.png",
    "settings@2x.png", "key@2x.png",
]


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, timeout=120, **options)


def quiet(result):
    """A check's outcome: None when the command passed and said nothing."""
    if result.returncode == 0 and not result.stdout.strip() and not result.stderr.strip():
        return None
    return f"exit {result.returncode}: {result.stdout}{result.stderr}".strip()


def mode(path, bits):
    got = path.stat().st_mode & 0o777
    return None if got == bits else f"mode {got:o}, not {bits:o}"


def starts_with(magic):
    return lambda path: None if path.read_bytes().startswith(magic) else f"does not start with {magic!r}"


def same_as(original):
    return lambda path: None if path.read_bytes() == original.read_bytes() else f"differs from {original}"


def prints_version(path):
    result = run(str(path), "--version", env={k: v for k, v in os.environ.items() if k != "DISPLAY"})
    expected = f"tk-translate {version}\n"
    return None if (result.returncode, result.stdout) == (0, expected) else f"--version gave {result}"


def translates_in_callers_folder(path):
    """A translation run finds the caller's files and the shipped roots: with
    nothing listening, reaching the service is what fails."""
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment["VELUNIO_API_URL"] = "https://127.0.0.1:9/api/translate"
    environment.pop("VELUNIO_CA_BUNDLE", None)
    with tempfile.TemporaryDirectory(prefix="velunio-caller.") as caller:
        Path(caller, "lecon.txt").write_text("Bonjour")
        result = run(str(path), "--translate", "--route", "direct", "lecon.txt", cwd=caller,
                     env=environment)
    failed = "tk-translate: the service cannot be reached: https://127.0.0.1:9/api/translate:"
    if result.returncode == 3 and failed in result.stderr and "CA bundle" not in result.stderr:
        return None
    return f"--translate from another folder gave exit {result.returncode}: {result.stderr.strip()}"


def posix_script(path):
    if not path.read_text().startswith("#!/bin/sh\n"):
        return "does not start with #!/bin/sh"
    return quiet(run("sh", "-n", str(path)))


def desktop_entry(path):
    entry = dict(line.split("=", 1) for line in path.read_text().splitlines() if "=" in line)
    wrong = [f"{key}={entry.get(key)}" for key, value in
             [("Exec", "tk-translate"), ("Icon", app_id), ("Name", "Velunio")] if entry.get(key) != value]
    return ", ".join(wrong) or quiet(run("desktop-file-validate", str(path)))


def metainfo(path):
    text = path.read_text()
    for needed in [f"<id>{app_id}</id>", f'<launchable type="desktop-id">{app_id}.desktop</launchable>',
                   f'<release version="{version}"', "<binary>tk-translate</binary>"]:
        if needed not in text:
            return f"lacks {needed}"
    result = run("appstreamcli", "validate", "--no-net", str(path))
    return None if result.returncode == 0 else result.stdout + result.stderr


def documented_names():
    """The settings and proxy variables that README.md names."""
    readme = (source / "README.md").read_text()
    return sorted(set(re.findall(r"`(VELUNIO_[A-Z_]+|[a-z]+_proxy|[A-Z]+_PROXY|LOCALAPPDATA)`", readme)))


def manual_page(path):
    result = run("man", "--warnings", "-E", "UTF-8", "-l", str(path),
                 env={**os.environ, "MANPAGER": "cat", "MANWIDTH": "80"})
    if result.returncode != 0 or result.stderr.strip():
        return f"man said (exit {result.returncode}): {result.stderr}"
    missing = [name for name in documented_names() + ["LOCALAPPDATA", "trad.config", "--help", "--version",
                                                       f"Velunio {version}"]
               if name not in result.stdout]
    return f"does not mention {missing}" if missing else None


def changelog(path):
    first = gzip.decompress(path.read_bytes()).decode().splitlines()[0]
    return None if first.startswith(f"velunio ({version})") else f"first line: {first}"


def copyright_file(path):
    first = path.read_text().splitlines()[0]
    return None if first.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0") \
        else f"first line: {first}"


program_dir = "lib/velunio"
TABLE = {
    "bin/tk-translate": [lambda p: mode(p, 0o755), posix_script, prints_version,
                         translates_in_callers_folder],
    f"{program_dir}/tk-translate": [lambda p: mode(p, 0o755), starts_with(b"\x7fELF"), prints_version],
    f"{program_dir}/cacert.pem": [lambda p: mode(p, 0o644), starts_with(b"-----BEGIN CERTIFICATE-----"),
                                  same_as(build / "stage/cacert.pem")],
    **{f"{program_dir}/{image}": [lambda p: mode(p, 0o644), starts_with(b"\x89PNG\r\n\x1a\n")] for image in IMAGES},
    f"share/applications/{app_id}.desktop": [lambda p: mode(p, 0o644), desktop_entry],
    f"share/metainfo/{app_id}.metainfo.xml": [lambda p: mode(p, 0o644), metainfo],
    f"share/icons/hicolor/scalable/apps/{app_id}.svg": [same_as(source / "images/babel-tower.svg")],
    "share/man/man1/tk-translate.1.gz": [lambda p: mode(p, 0o644), starts_with(b"\x1f\x8b"), manual_page],
    "share/doc/velunio/copyright": [lambda p: mode(p, 0o644), copyright_file],
    "share/doc/velunio/changelog.gz": [lambda p: mode(p, 0o644), changelog],
}


def main():
    failures = []
    with tempfile.TemporaryDirectory(prefix="velunio-install.") as scratch:
        prefix = Path(scratch)
        installed = run("cmake", "--install", str(build), "--prefix", str(prefix))
        if installed.returncode != 0:
            sys.exit(f"cmake --install failed:\n{installed.stdout}{installed.stderr}")
        # The command also starts the program from a link to it, as from a
        # folder on PATH that links to the installation.
        link = prefix / "elsewhere/tk-translate"
        link.parent.mkdir()
        link.symlink_to(prefix / "bin/tk-translate")
        table = {**TABLE, "elsewhere/tk-translate": [prints_version]}

        files = {str(p.relative_to(prefix)) for p in prefix.rglob("*") if not p.is_dir()}
        for extra in sorted(files - table.keys()):
            failures.append(f"{extra}: installed but not expected")
        for relative, checks in table.items():
            path = prefix / relative
            if not path.exists():
                failures.append(f"{relative}: missing")
                continue
            for check in checks:
                if (problem := check(path)) is not None:
                    failures.append(f"{relative}: {problem}")
    for failure in failures:
        print(f"FAIL {failure}")
    print(f"{len(table)} paths checked, {len(failures)} problems")
    sys.exit(1 if failures else 0)

if __name__ == "__main__":
    main()
