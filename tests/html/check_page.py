#!/usr/bin/env python3
# Reads an html page with a strict HTML5 parser (html5lib: any parse error fails) and holds it
# against the JSON list of the same run: the index, every area's rows, shares and totals, the
# last table, and what the page may hold (one <style>, no script, nothing from elsewhere, ids
# of safe characters, links to its own sections, a caption per table, a scope per header
# cell). Prints "ok ROWS" for the rows of the areas' tables, or each problem on a line.
import json, re, sys
import html5lib

page_bytes = open(sys.argv[1], 'rb').read()
doc = json.load(open(sys.argv[2], encoding='utf-8'))
title = sys.argv[3] if len(sys.argv) > 3 else None
problems = []
parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
try:
    root = parser.parse(page_bytes.decode('utf-8', errors='strict'))
except Exception as error:  # a parse error, or bytes that are no UTF-8
    print('parse: %r' % (error,))
    sys.exit(0)

def text(element):
    return ''.join(element.itertext())

def cells(row):
    return [text(cell) for cell in row if cell.tag in ('td', 'th')]

def share(part, whole):
    tenths = (part * 2000 + whole) // (2 * whole) if whole else 0
    return '%d.%d%%' % (tenths // 10, tenths % 10)

def ranks(counts):
    return [str(1 + sum(1 for other in counts if other > c)) for c in counts]

# What the page may hold.
if root.get('lang') != 'en': problems.append('lang %r' % root.get('lang'))
tags = {element.tag for element in root.iter()}
allowed = {'html', 'head', 'meta', 'title', 'style', 'body', 'header', 'h1', 'h2', 'p', 'time',
           'main', 'nav', 'section', 'div', 'table', 'caption', 'thead', 'tbody', 'tfoot', 'tr',
           'th', 'td', 'a', 'i'}
if tags - allowed: problems.append('elements %r' % sorted(tags - allowed))
if len(root.findall('.//style')) != 1: problems.append('not one style')
ids = [element.get('id') for element in root.iter() if element.get('id') is not None]
if len(ids) != len(set(ids)): problems.append('ids repeated')
for i in ids:
    if not re.fullmatch(r'[a-z0-9-]+', i): problems.append('id %r' % i)
for element in root.iter():
    for name, value in element.attrib.items():
        if name in ('src', 'srcset', 'action', 'formaction') or name.startswith('on'):
            problems.append('attribute %s' % name)
        if name == 'href' and (not value.startswith('#') or value[1:] not in ids):
            problems.append('link %r' % value)
        if name == 'style' and not re.fullmatch(r'width:\d+\.\d%', value):
            problems.append('style %r' % value)
for table in root.iter('table'):
    if table.find('caption') is None: problems.append('table without caption')
for th in root.iter('th'):
    if th.get('scope') not in ('col', 'row'): problems.append('th without scope')
heading = doc_title = text(root.find('.//h1'))
if text(root.find('.//title')) != heading: problems.append('title and h1 differ')
areas = doc['areas']
if title is None:
    title = 'Systems posting to %d area%s' % (len(areas), '' if len(areas) == 1 else 's')
if heading != title: problems.append('title %r' % heading)
time = root.find('.//time')
if time is None or time.get('datetime') != doc['generated']: problems.append('time')

# The index.
index = root.find('.//nav//tbody')
want = [[a['area'], 'not read'] if 'error' in a else
        [a['area'], str(a['posts']), str(len(a['systems']))] for a in areas]
if [cells(row) for row in index] != want:
    problems.append('index %r / %r' % ([cells(row) for row in index], want))

# Each area's section: its rows most posts first (equal counts as the JSON has them), shares
# and bars, a totals row per network and one for the area.
sections = [s for s in root.iter('section') if s.get('id') != 'across']
if len(sections) != len(areas): problems.append('%d sections' % len(sections))
named = 'lists' in doc
rows_seen = 0
for area, section in zip(areas, sections):
    if text(section.find('h2')) != area['area']: problems.append('heading %r' % area['area'])
    if 'error' in area:
        failed = section.find(".//p[@class='failed']")
        if failed is None or area['error']['message'] not in text(failed):
            problems.append('no diagnostic for %r' % area['area'])
        continue
    systems = sorted(area['systems'], key=lambda s: -s['posts'])
    posts = area['posts']
    want = []
    for rank, s in zip(ranks([s['posts'] for s in systems]), systems):
        row = [rank, s['network'], s['node'], s['via']]
        if named: row += [s.get(f, '') for f in ('name', 'location', 'sysop', 'status')]
        want.append(row + [str(s['posts']), share(s['posts'], posts), ''])
    got = [cells(row) for row in section.find('.//tbody')]
    if got != want: problems.append('rows of %r: %r / %r' % (area['area'], got, want))
    rows_seen += len(got)
    bars = [bar.get('style') for bar in section.find('.//tbody').iter('i')]
    if bars != ['width:' + row[-2] for row in want]: problems.append('bars %r' % bars)
    totals = {}
    for s in area['systems']:
        count, sum_ = totals.get(s['network'], (0, 0))
        totals[s['network']] = (count + 1, sum_ + s['posts'])
    order = ['Fido', 'VirtualNET', 'WWIVlink', 'WWIVnet']  # the classic order, as json's networks
    want = [['%s: %d system%s' % (n, c, '' if c == 1 else 's'), str(p), share(p, posts), '']
            for n, (c, p) in sorted(totals.items(), key=lambda t: order.index(t[0]))]
    n = len(area['systems'])
    want.append(['All: %d system%s' % (n, '' if n == 1 else 's'), str(posts),
                 share(posts, posts), ''])
    got = [cells(row) for row in section.find('.//tfoot')]
    if got != want: problems.append('totals of %r: %r / %r' % (area['area'], got, want))

# The last table: one row per system by network and address (the key where there is none),
# its posts and areas added up, the name first given (by area, then place in the area's
# table), most posts first and equal counts in the order first seen.
across = root.find(".//section[@id='across']//tbody")
posted = [int(cells(row)[-1]) for row in across]
if sum(posted) != sum(a.get('posts', 0) for a in areas): problems.append('across posts')
if posted != sorted(posted, reverse=True): problems.append('across order')
systems = {}
for area_at, area in enumerate(areas):
    if 'error' in area: continue
    for place, s in enumerate(sorted(area['systems'], key=lambda s: -s['posts'])):
        key = (s['network'], s['address'] or s['node'])
        row = systems.setdefault(key, {'first': (area_at, place), 'posts': 0, 'areas': set(),
                                       'name': ''})
        row['posts'] += s['posts']
        if area_at not in row['areas'] and not row['name']: row['name'] = s.get('name', '')
        row['areas'].add(area_at)
order = sorted(systems.items(), key=lambda kv: (-kv[1]['posts'], kv[1]['first']))
want, rank = [], 0
for i, ((network, node), row) in enumerate(order):
    if i == 0 or row['posts'] != order[i - 1][1]['posts']: rank = i + 1
    want.append([str(rank), network, node] + ([row['name']] if named else []) +
                [str(len(row['areas'])), str(row['posts'])])
if [cells(row) for row in across] != want:
    problems.append('across %r / %r' % ([cells(row) for row in across], want))
print('\n'.join(problems) if problems else 'ok %d' % rows_seen)
