#!/usr/bin/env python3
"""Checks of the raw log end-to-end runs against the simulated scene's truth.

  raw_log_check.py record RUN_FOLDER TRUTH FEED LOG PRESS RELEASE SET_FOLDER
      The 20 raw log files in RUN_FOLDER are exactly sized, hold 20
      consecutive pages of the scene (every group's P1 level at its sample),
      and nothing else was written. The list log LOG is the feed's lines
      (FEED, each line behind the wall time it arrived) as one unbroken run,
      byte for byte, holding every line that came between the press (PRESS)
      and the release (RELEASE) of "List Log". The files, the truth and the
      first page's number go to SET_FOLDER for the reload runs.

  raw_log_check.py replay SET_FOLDER FEED
      The feed of a run that replayed the loaded set ("File data") must be the
      recorded pages over and over: a truth of those pages in ring order,
      repeated, is written and the feed is matched against it as the live
      feed is matched against the scene (truth_check.py).
"""
import os
import shutil
import sys
from array import array

from truth_check import check, fail, read_truth

PAGE = 1024000
FILE_BYTES = 2 * PAGE
PAGES = 20
DEAD_SAMPLES = 200  # 100 µs after a listed group nothing is listed


def read_page(path):
    with open(path, 'rb') as f:
        data = f.read(FILE_BYTES)
    page = array('H')
    page.frombytes(data)
    if sys.byteorder != 'little':
        page.byteswap()
    return page


def check_record(run, truth_path, feed_path, log_path, press, release, set_folder):
    names = sorted(n for n in os.listdir(run) if n.endswith('.biw'))
    expected = sorted('%d.biw' % i for i in range(PAGES))
    if names != expected:
        fail('raw log files %s, expected 0.biw .. 19.biw' % names)
    for n in names:
        size = os.path.getsize(os.path.join(run, n))
        if size != FILE_BYTES:
            fail('%s holds %d bytes, not %d' % (n, size, FILE_BYTES))

    truth = read_truth(truth_path)
    by_page = {}
    for g in truth:
        by_page.setdefault(g['sample'] // PAGE, []).append((g['sample'] % PAGE, g['level']))
    pages = [read_page(os.path.join(run, '%d.biw' % i)) for i in range(PAGES)]

    def holds(page, q):
        groups = by_page.get(q, [])
        return len(groups) > 20 and all(page[s] == level for s, level in groups)

    first = [q for q in sorted(by_page) if holds(pages[0], q)]
    if len(first) != 1:
        fail('0.biw matches %d pages of the scene' % len(first))
    q0 = first[0]
    for i in range(1, PAGES):
        if not holds(pages[i], q0 + i):
            fail('%d.biw is not page %d of the scene' % (i, q0 + i))
    groups = sum(len(by_page[q0 + i]) for i in range(PAGES))
    print('raw log: 20 files of %d bytes, scene pages %d .. %d, %d groups at their levels'
          % (FILE_BYTES, q0, q0 + PAGES - 1, groups))

    feed = []
    with open(feed_path, 'rb') as f:
        for raw in f.read().split(b'\n')[:-1]:
            when, line = raw.split(b' ', 1)
            feed.append((float(when), line.rstrip(b'\r').rstrip(b' ')))
    with open(log_path, 'rb') as f:
        log = f.read()
    if not log.endswith(b'\r\n\r\n'):
        fail('the list log does not end with its empty line')
    lines = log[:-4].split(b'\r\n')
    texts = [line for _, line in feed]
    try:
        start = texts.index(lines[0])
    except ValueError:
        fail('the list log\'s first line is not in the feed')
    if texts[start:start + len(lines)] != lines:
        for k, (a, b) in enumerate(zip(texts[start:], lines)):
            if a != b:
                fail('list log line %d differs from the feed: %r / %r' % (k + 1, b, a))
        fail('the list log is longer than the feed')
    inside = [k for k, (when, _) in enumerate(feed) if press + 0.6 < when < release - 0.6]
    if not inside or inside[0] < start or inside[-1] >= start + len(lines):
        fail('the list log misses lines fed while it was on')
    print('list log: %d lines, %d bytes, one unbroken run of the feed covering the %d lines '
          'fed while it was on' % (len(lines), len(log), len(inside)))

    os.makedirs(set_folder, exist_ok=True)
    for n in names:
        shutil.copyfile(os.path.join(run, n), os.path.join(set_folder, n))
    shutil.copyfile(truth_path, os.path.join(set_folder, 'truth'))
    with open(os.path.join(set_folder, 'first_page'), 'w') as f:
        f.write('%d\n' % q0)


def check_replay(set_folder, feed_path):
    with open(os.path.join(set_folder, 'first_page')) as f:
        q0 = int(f.read())
    truth = read_truth(os.path.join(set_folder, 'truth'))
    ring = [[] for _ in range(PAGES)]
    for g in truth:
        i = g['sample'] // PAGE - q0
        if 0 <= i < PAGES:
            ring[i].append((g['sample'] % PAGE, g['rest']))
    # The ring played in order, five times; a group that now follows another
    # too closely across the seam from page 19 to page 0 is not listed.
    rows, last = [], None
    for cycle in range(5):
        for i in range(PAGES):
            for s, rest in ring[i]:
                at = (cycle * PAGES + i) * PAGE + s
                if last is None or at - last >= DEAD_SAMPLES:
                    rows.append('%d %s' % (at, rest))
                    last = at
    replay_truth = feed_path + '.truth'
    with open(replay_truth, 'w') as f:
        f.write('\n'.join(rows) + '\n')
    check(replay_truth, feed_path)


if __name__ == '__main__':
    if sys.argv[1] == 'record' and len(sys.argv) == 9:
        check_record(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], float(sys.argv[6]),
                     float(sys.argv[7]), sys.argv[8])
    elif sys.argv[1] == 'replay' and len(sys.argv) == 4:
        check_replay(sys.argv[2], sys.argv[3])
    else:
        fail('usage: see the top of this file')
