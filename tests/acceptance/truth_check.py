#!/usr/bin/env python3
"""Matches the program's feed lines to the simulated receiver's truth file.

A list line's time of day is the first decoded buffer's local time in ms plus
the group's absolute sample div 2 in µs; the absolute sample is the truth
sample plus 1,024,000 (the first page counts 1). So one offset, found from the
lines themselves, must place every line exactly on a truth group of its kind,
with its first cell the group's P1 level and, for groups with P2, the cell at
+4 its P2 level. Between the first and the last line every group the scene
sent must be listed. A page the decoder skipped moves the offset by whole
pages; it is allowed but counted, and its groups are not expected.
"""
import re
import sys

PAGE = 1024000
PAGE_US = PAGE // 2
DAY_US = 86400 * 1000000
LINE = re.compile(r'^(.{3})(\d\d):(\d\d):(\d\d)\.(\d{3})\.(\d{3}) \[([ 0-9]{5})\] (.*)\r$')
# Replies are listed as plain candidates while their switches are off.
LISTED_AS = {'K1_': '.__', 'K2_': '.__', 'K3_': '.__', 'K4_': '.__'}


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def read_truth(path):
    groups = []
    with open(path) as f:
        for row in f:
            parts = row.split()
            if not parts:
                continue
            fields = dict(p.split('=', 1) for p in parts[2:])
            groups.append({'sample': int(parts[0]), 'kind': parts[1],
                           'level': int(fields['level']),
                           'p2': int(fields['p2']) if 'p2' in fields else None,
                           'rest': row.split(None, 1)[1].rstrip('\n')})
    return groups


def read_feed(path):
    lines = []
    with open(path, 'rb') as f:
        for number, raw in enumerate(f.read().decode('latin-1').split('\n')[:-1], 1):
            m = LINE.match(raw)
            if not m:
                fail('line %d is no list line: %r' % (number, raw[:60]))
            h, mi, s, ms, us = (int(m.group(i)) for i in range(2, 7))
            delta = m.group(7)
            lines.append({'number': number, 'kind': m.group(1).replace(' ', '_'),
                          'us': (((h * 60 + mi) * 60 + s) * 1000 + ms) * 1000 + us,
                          'delta': None if delta == '     ' else int(delta),
                          'cells': [int(c, 16) for c in m.group(8).split()]})
    return lines


def check(truth_path, feed_path):
    truth = read_truth(truth_path)
    feed = read_feed(feed_path)
    if len(feed) < 1000:
        fail('only %d feed lines' % len(feed))
    if len(truth) < 1000:
        fail('only %d truth groups' % len(truth))

    for g in truth:
        g['us'] = (g['sample'] + PAGE) // 2
        g['listed'] = LISTED_AS.get(g['kind'], g['kind'])
    by_us = {}
    for index, g in enumerate(truth):
        by_us.setdefault(g['us'], []).append(index)

    # The delta field chains the lines: µs since the line before.
    for before, line in zip(feed, feed[1:]):
        step = (line['us'] - before['us']) % DAY_US
        if line['delta'] is None:
            if step < 99999:
                fail('line %d: blank delta after %d µs' % (line['number'], step))
        elif line['delta'] != step:
            fail('line %d: delta %d, the times differ by %d µs'
                 % (line['number'], line['delta'], step))

    # The offset: the one that places most of the first lines on groups of their kind.
    votes = {}
    for line in feed[:40]:
        for g in truth:
            if g['listed'] == line['kind']:
                base = (line['us'] - g['us']) % DAY_US
                votes[base] = votes.get(base, 0) + 1
    base, count = max(votes.items(), key=lambda v: v[1])
    if count < 30:
        fail('no offset places the first lines on the truth (best: %d of 40)' % count)

    matched = {}
    shifts = 0
    for line in feed:
        hit = None
        for shift in [0] + [k * PAGE_US for k in (1, -1, 2, -2, 3, -3, 4, -4)]:
            at = (line['us'] - base - shift) % DAY_US
            candidates = [i for i in by_us.get(at, []) if i not in matched]
            if candidates:
                hit, base = candidates[0], base + shift
                shifts += shift != 0
                break
        if hit is None:
            fail('line %d (%s) is explained by no group of the truth'
                 % (line['number'], line['kind']))
        g = truth[hit]
        if g['listed'] != line['kind']:
            fail('line %d is %s, the group at sample %d is %s'
                 % (line['number'], line['kind'], g['sample'], g['kind']))
        if line['cells'][0] != g['level']:
            fail('line %d: level %d, sent %d' % (line['number'], line['cells'][0], g['level']))
        if g['p2'] is not None and line['cells'][4] != g['p2']:
            fail('line %d: P2 %d, sent %d' % (line['number'], line['cells'][4], g['p2']))
        matched[hit] = line['number']

    first, last = min(matched), max(matched)
    pages_seen = {truth[i]['sample'] // PAGE for i in matched}
    window = range(first, last + 1)
    expected = [i for i in window if truth[i]['sample'] // PAGE in pages_seen]
    missing = [i for i in expected if i not in matched]
    pages = range(truth[first]['sample'] // PAGE, truth[last]['sample'] // PAGE + 1)
    skipped = [p for p in pages if p not in pages_seen]
    print('truth: %d groups sent, %d in the window of the feed, %d of them on pages skipped'
          % (len(truth), len(window), len(window) - len(expected)))
    print('feed: %d lines seen, %d matched, 0 unexplained; %d groups missing'
          % (len(feed), len(matched), len(missing)))
    print('pages: %d, %d skipped (offset moves: %d)' % (len(pages), len(skipped), shifts))
    if missing:
        g = truth[missing[0]]
        fail('%d group(s) not listed, the first at sample %d (%s)'
             % (len(missing), g['sample'], g['kind']))
    if len(pages) - len(skipped) < 18:
        fail('only %d pages decoded' % (len(pages) - len(skipped)))
    print('every line matched and every group listed')


if __name__ == '__main__':
    check(sys.argv[1], sys.argv[2])
