#!/usr/bin/python3
"""A screen reader reads the window while the album sort reads the tags of a slow card: the window
must answer each of its questions at once, and the sort must still put the tracks album by album.

The card is a folder of tagged songs (tagged by mutagen) that slow_folder serves under /media, as
the desktop mounts cards, with each open and read of a song taking DELAY_MS; the program starts in
that folder, so that its selector shows it. The program runs on the X display and the D-Bus
session that the caller gives it (xvfb-run, dbus-run-session), in a mount table of the caller's
own (unshare), with Qt's bridge to the accessibility bus on (at-spi2-core's bus, which D-Bus
starts on the first question); the questions go through that bus (libatspi), the keys through the
X server (xdotool). The scan and the menu are reached as a person reaches them: the button's
action, a click on the list, Shift+F10 and the menu's mnemonic.

Usage: albumsort_atspi_test.py PROGRAM SLOW_FOLDER TAGSONGS_SCRIPT
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

PROGRAM, SLOW_FOLDER, TAGSONGS = (os.path.abspath(argument) for argument in sys.argv[1:4])
TITLE = "KORVANT VT-610/640/680 PlayList Generator V1.05"
DELAY_MS = 500
# What a person waits for a screen reader's answer without noticing.
LIMIT_MS = 100
ARTISTS = ["Anna", "Bert", "Cora", "Dirk"]
TRACKS = 5


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def wait_for(what, condition, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    fail(what)


def songs(folder):
    """Four albums of five songs, named by track number first: by name they interleave."""
    return [{"path": os.path.join(folder, "%02d %s.mp3" % (track, artist)), "format": "2.4",
             "artist": artist, "album": "Album von " + artist, "track": str(track)}
            for track in range(1, TRACKS + 1) for artist in ARTISTS]


def album_order():
    return ["%02d %s.mp3" % (track, artist) for artist in ARTISTS for track in range(1, TRACKS + 1)]


def start(command, **options):
    process = subprocess.Popen(command, **options)
    started.append(process)
    return process


def find(accessible, role, name):
    """The first accessible below, depth first, of the role (any role for None) and the name."""
    if role in (None, accessible.get_role()) and accessible.get_name() == name:
        return accessible
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        found = child and find(child, role, name)
        if found:
            return found
    return None


def application():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app and app.get_name() == "vt-playlist":
            return app
    return None


def row_names(tracks):
    return [tracks.get_child_at_index(index).get_name() for index in range(tracks.get_child_count())]


def has_song_open(pid, card):
    """Whether the program has a file on the card open."""
    for fd in os.listdir("/proc/%d/fd" % pid):
        try:
            if os.readlink("/proc/%d/fd/%s" % (pid, fd)).startswith(card + "/"):
                return True
        except OSError:
            pass
    return False


def still_reads_card(pid, card):
    """Whether the program opens a song on the card within the next three seconds."""
    end = time.monotonic() + 3
    while time.monotonic() < end:
        if has_song_open(pid, card):
            return True
        time.sleep(0.02)
    return False


def run():
    backing = os.path.join(scratch, "songs")
    os.mkdir(backing)
    listing = os.path.join(scratch, "songs.json")
    with open(listing, "w", encoding="utf-8") as f:
        json.dump(songs(backing), f)
    subprocess.run(["/usr/bin/python3", TAGSONGS, listing], check=True)

    os.makedirs("/media", exist_ok=True)
    card = tempfile.mkdtemp(prefix="vt-playlist-slow-", dir="/media")
    mount_points.append(card)
    slow = start([SLOW_FOLDER, backing, card, str(DELAY_MS)], stdout=subprocess.PIPE, text=True)
    if not slow.stdout.readline().startswith("mounted"):
        fail("slow_folder did not mount the card")

    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       QT_ACCESSIBILITY="1", LC_ALL="C.UTF-8", LANG="C.UTF-8", LANGUAGE="",
                       QT_QPA_PLATFORMTHEME="")
    program = start([PROGRAM], cwd=card, env=environment)

    # A window that waits is still asked: the library gives up on an answer after 0.8 s otherwise.
    Atspi.set_timeout(60000, 60000)
    app = wait_for("the program did not come onto the accessibility bus", application, 30)
    # Every question goes to the program, none is answered from the library's cache.
    app.set_cache_mask(Atspi.Cache.NONE)
    window = wait_for("no window titled " + TITLE, lambda: find(app, None, TITLE), 30)
    scan = find(window, Atspi.Role.PUSH_BUTTON, "CF-Card durchsuchen")
    tracks = find(window, Atspi.Role.LIST, "Titel auf der Karte")
    if not scan or not tracks:
        fail("the window has no button 'CF-Card durchsuchen' or no list")

    Atspi.Action.do_action(scan, 0)
    wait_for("the scan did not list the %d songs" % len(album_order()),
             lambda: tracks.get_child_count() == len(album_order()), 30)
    if row_names(tracks) == album_order():
        fail("the card was listed in album order already: the sort would show nothing")

    # The context menu, from the keyboard, on the list that a click gave the focus.
    x_window = subprocess.run(["xdotool", "search", "--name", TITLE], check=True, capture_output=True,
                              text=True).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", x_window], check=True)
    first = Atspi.Component.get_extents(tracks.get_child_at_index(0), Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(first.x + first.width // 2), str(first.y + first.height // 2),
                    "click", "1", "key", "shift+F10"], check=True)
    # Qt leaves its popup menus out of the accessibility tree; the X server shows the menu as a
    # second window of the program.
    wait_for("the list's context menu did not open", lambda: len(subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--classname", "vt-playlist"], capture_output=True,
        text=True).stdout.split()) == 2, 10)
    subprocess.run(["xdotool", "key", "a"], check=True)

    # While the sort reads the card, the questions of a screen reader, each timed on its own.
    answers = []

    def timed(what, question):
        began = time.monotonic()
        value = question()
        answers.append(((time.monotonic() - began) * 1000, what))
        return value

    # Long enough for a dozen answers, and well inside the sort, which waits for each song.
    began = time.monotonic()
    while (len(answers) < 12 or time.monotonic() - began < 3) and time.monotonic() - began < 10:
        count = timed("the program's windows", app.get_child_count)
        newest = timed("the program's last window", lambda: app.get_child_at_index(count - 1))
        timed("the last window's name", newest.get_name)
        timed("the main window's children", window.get_child_count)
        rows = timed("the list's rows", tracks.get_child_count)
        for index in (0, rows - 1):
            row = timed("row %d" % index, lambda: tracks.get_child_at_index(index))
            timed("row %d's name" % index, row.get_name)
        timed("the button's name", scan.get_name)
        time.sleep(0.05)
    still_sorting = still_reads_card(program.pid, card)
    wait_for("the sort did not end in album order within 120 s", lambda: row_names(tracks) == album_order(), 120)

    worst, what = max(answers)
    slowest = sorted(answers, reverse=True)
    print("%d answers while the sort read the card (%d ms an open or read): worst %.0f ms (%s), median %.0f ms; "
          "the slowest in ms: %s" % (len(answers), DELAY_MS, worst, what, slowest[len(answers) // 2][0],
                                     " ".join("%.0f" % elapsed for elapsed, _ in slowest[:10])))
    if not still_sorting:
        fail("the sort no longer read the card when the questions ended: they tell nothing")
    if worst > LIMIT_MS:
        late = sum(1 for elapsed, _ in answers if elapsed > LIMIT_MS)
        fail("the window kept the screen reader waiting while the sort read the card: the worst of %d answers "
             "took %.0f ms (%s), %d took longer than %d ms" % (len(answers), worst, what, late, LIMIT_MS))
    print("The window answered within %d ms while the sort read the card; the rows came out in album order: %s"
          % (LIMIT_MS, ", ".join(album_order())))


# Ended in the reverse order, the program before the card it reads; the folders once nothing uses them.
started = []
scratch = tempfile.mkdtemp()
mount_points = []
try:
    run()
finally:
    for process in reversed(started):
        process.terminate()
        try:
            process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            process.kill()
    shutil.rmtree(scratch, ignore_errors=True)
    for mount_point in mount_points:
        try:
            os.rmdir(mount_point)
        except OSError as error:
            print("the card's mount point stays: %s" % error, file=sys.stderr)
