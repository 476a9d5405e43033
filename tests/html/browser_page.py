#!/usr/bin/env python3
# What a browser made of the html page, for tests/browser_test.cpp:
#   browser_page.py rows PAGE DOM   every table of PAGE (as written) against the same table of
#                                   DOM (the browser's --dump-dom): the same rows, cell by cell,
#                                   in order; prints "ok TABLES ROWS" or each problem on a line
#   browser_page.py png FILE WIDTH  FILE is a PNG WIDTH pixels wide with more than one colour
#                                   and some dark pixels (text); prints "ok WIDTHxHEIGHT" or
#                                   the problem
import struct, sys, zlib
import html5lib


def tables(path):
    parser = html5lib.HTMLParser(namespaceHTMLElements=False)
    root = parser.parse(open(path, 'rb').read().decode('utf-8', errors='strict'))
    return [[[''.join(cell.itertext()) for cell in row if cell.tag in ('td', 'th')]
             for row in table.iter('tr')] for table in root.iter('table')]


def rows(page, dom):
    written, shown = tables(page), tables(dom)
    problems = []
    if len(written) != len(shown):
        problems.append('%d tables written, %d shown' % (len(written), len(shown)))
    for number, (w, s) in enumerate(zip(written, shown), 1):
        if w != s: problems.append('table %d: %r / %r' % (number, w, s))
    if not any(len(table) > 1 for table in written): problems.append('no rows')
    return problems or ['ok %d %d' % (len(written), sum(len(t) for t in written))]


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def pixels(path):
    """The PNG's width, height, bytes per pixel and its rows unfiltered (8-bit RGB or RGBA)."""
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n': raise ValueError('no PNG signature')
    at, idat, header = 8, b'', None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0]:
            raise ValueError('bad CRC in %r' % kind)
        if kind == b'IHDR': header = struct.unpack('>IIBBBBB', body)
        if kind == b'IDAT': idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace: raise ValueError('layout %r' % (header,))
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    previous = bytearray(stride)
    out = []
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(step, stride): line[i] = (line[i] + line[i - step]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - step] if i >= step else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                left = line[i - step] if i >= step else 0
                up_left = previous[i - step] if i >= step else 0
                line[i] = (line[i] + paeth(left, previous[i], up_left)) & 255
        elif kind != 0:
            raise ValueError('filter %d' % kind)
        out.append(line)
        previous = line
    return width, height, step, out


def png(path, width):
    try:
        w, h, step, lines = pixels(path)
    except (OSError, ValueError, zlib.error, struct.error, TypeError) as error:
        return ['png: %s' % error]
    problems = []
    if w != width: problems.append('%d pixels wide' % w)
    colours, dark = set(), 0
    for line in lines:
        for i in range(0, len(line), step):
            r, g, b = line[i], line[i + 1], line[i + 2]
            if len(colours) < 64: colours.add((r, g, b))
            if 299 * r + 587 * g + 114 * b < 96000: dark += 1
    if len(colours) < 2: problems.append('one colour')
    if dark < 100: problems.append('%d dark pixels' % dark)
    return problems or ['ok %dx%d' % (w, h)]


if __name__ == '__main__':
    said = rows(sys.argv[2], sys.argv[3]) if sys.argv[1] == 'rows' else png(sys.argv[2], int(sys.argv[3]))
    print('\n'.join(said))
