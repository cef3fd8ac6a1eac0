#!/usr/bin/env python3
"""Makes the Debian package with cpack from the build tree, as `make package`
does, then: lintian finds no error in it; its control fields name the
dependencies that no shared library shows; unpacked with `dpkg-deb -x` into a
scratch root, its command starts the window on the test run's X server, in
the program's own folder, under the class that its launcher names.

Arguments: the build folder and the application id."""
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

build, app_id = Path(sys.argv[1]), sys.argv[2]

# control field -> packages it must name
CONTROL = {
    "Package": ["velunio"],
    "Depends": ["qt6-qpa-plugins", "qt6-wayland", "fonts-liberation", "libqt6widgets6", "libqt6network6",
                "libsecret-1-0", "libicu72", "libuchardet0"],
    "Recommends": ["gnome-keyring", "qt6-translations-l10n"],
}

failures = []


def run(*command, timeout=300):
    return subprocess.run(command, capture_output=True, text=True, timeout=timeout)


def make_package(out):
    result = run("cpack", "--config", str(build / "CPackConfig.cmake"), "-B", str(out))
    debs = list(out.glob("*.deb"))
    if result.returncode != 0 or len(debs) != 1:
        sys.exit(f"cpack failed:\n{result.stdout}{result.stderr}")
    return debs[0]


def check_lintian(deb):
    result = run("lintian", "--fail-on", "error", "--display-level", ">=warning", str(deb))
    print(f"lintian:\n{result.stdout}", end="")
    if result.returncode != 0:
        failures.append(f"lintian found errors (exit {result.returncode}): {result.stderr}")


def check_control(deb):
    for field, names in CONTROL.items():
        value = run("dpkg-deb", "-f", str(deb), field).stdout
        declared = {item.split()[0] for part in value.split(",") for item in part.split("|") if item.strip()}
        for name in names:
            if name not in declared:
                failures.append(f"{field} does not name {name}: {value.strip()}")


def x_class(window):
    """The class half of the window's WM_CLASS."""
    said = run("xprop", "-id", window, "WM_CLASS", timeout=30).stdout  # WM_CLASS(STRING) = "a", "b"
    return said.rsplit(",", 1)[-1].strip().strip('"')


def check_window(root):
    program_dir = root / "usr/lib/velunio"
    desktop = root / f"usr/share/applications/{app_id}.desktop"
    entry = dict(line.split("=", 1) for line in desktop.read_text().splitlines() if "=" in line)
    # Started from elsewhere, as a launcher would.
    process = subprocess.Popen([str(root / "usr/bin/tk-translate")], cwd=root, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        found = run("xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid", str(process.pid),
                    "--name", "^Velunio$", timeout=60)
        windows = found.stdout.split()
        if not windows:
            failures.append(f"no window shown: {found.stderr}")
            return
        if os.readlink(f"/proc/{process.pid}/cwd") != str(program_dir):
            failures.append(f"working folder {os.readlink(f'/proc/{process.pid}/cwd')}, not {program_dir}")
        if os.readlink(f"/proc/{process.pid}/exe") != str(program_dir / "tk-translate"):
            failures.append(f"runs {os.readlink(f'/proc/{process.pid}/exe')}, not the packaged program")
        if (got := x_class(windows[0])) != entry.get("StartupWMClass"):
            failures.append(f"window class {got!r}, launcher's StartupWMClass {entry.get('StartupWMClass')!r}")
    except subprocess.TimeoutExpired:
        failures.append("no window shown within 60 s")
    finally:
        process.terminate()
        try:
            output = process.communicate(timeout=10)[0]
        except subprocess.TimeoutExpired:
            process.kill()
            output = process.communicate()[0]
        if failures:
            print(f"the program said:\n{output}")


def main():
    if not os.environ.get("DISPLAY"):
        sys.exit("no DISPLAY: run inside scripts/session.sh")
    with tempfile.TemporaryDirectory(prefix="velunio-package.") as scratch:
        scratch = Path(scratch).resolve()
        start = time.monotonic()
        deb = make_package(scratch / "out")
        print(f"made {deb.name} in {time.monotonic() - start:.1f} s")
        check_lintian(deb)
        check_control(deb)
        root = scratch / "root"
        unpacked = run("dpkg-deb", "-x", str(deb), str(root))
        if unpacked.returncode != 0:
            sys.exit(f"dpkg-deb -x failed: {unpacked.stderr}")
        check_window(root)
    for failure in failures:
        print(f"FAIL {failure}")
    print(f"package checked, {len(failures)} problems")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
