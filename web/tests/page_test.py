#!/usr/bin/env python3
"""The show's page in a real browser: headless Chromium over its DevTools protocol, against
build-web/site served on this machine's loopback.

    page_test.py --site SITE --snapshots DIR --snapshot-tool TOOL --data DATA --page-data PAGE TIME...
    page_test.py --site SITE --bench SECONDS

DIR holds the native snapshot tool's frame_TIME.png for every TIME; TOOL (over DATA) gives the
native messages. Prints one line per check and 'N passed, N failed'; exit 1 on a failure. Every
wait is on a condition, with a generous deadline (CI shares two cores).
"""
import argparse
import base64
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import xml.etree.ElementTree as ElementTree
import zlib

import websocket

DEADLINE = 180.0
FRAME_WIDTH, FRAME_HEIGHT = 512, 256
# quill_state(), read once the program runs
OPENING, LAUNCHER, SHOW, STILL, STOPPED = range(5)
STATE = '(Module.calledRun ? Module._quill_state() : -1)'
# The canvas's red, green and blue at (x, y), as "r,g,b".
PIXEL = ('Array.from(document.getElementById("screen").getContext("2d")'
         '.getImageData(%d, %d, 1, 1).data.slice(0, 3)).join()')
# Whether any pixel of the canvas's rectangle (x, y, width, height) is not black.
INKED = ('document.getElementById("screen").getContext("2d").getImageData(%d, %d, %d, %d).data'
         '.some((v, i) => (i & 3) < 3 && v > 0)')
# The show's time once it is past a bound, else 0 (so that wait() goes on).
TIME_PAST = '(() => { const t = Module._quill_frame_time(); return t > %f ? t : 0; })()'
TIME_BELOW = '(() => { const t = Module._quill_frame_time(); return t < %f ? t : 0; })()'


def read_png(path):
    """RGB bytes of an 8-bit, non-interlaced RGB or RGBA PNG (what the snapshot tool writes)."""
    with open(path, 'rb') as f:
        data = f.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, (path, header)
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(idat)
    out = bytearray(height * stride)
    previous = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out[y * stride:(y + 1) * stride] = line
        previous = line
    if channels == 4:
        del out[3::4]
    return width, height, bytes(out)


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page left while its files were still coming in: the browser hung up, nothing failed.
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


class Site:
    """The site on 127.0.0.1, with files that can be made to go missing or arrive damaged."""

    def __init__(self, root):
        self.missing = set()
        self.damaged = set()
        site = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=root, **kwargs)

            def do_GET(self):
                path = self.path.split('?')[0].lstrip('/')
                if path in site.missing:
                    self.send_error(404)
                elif path in site.damaged:
                    body = damage(os.path.join(root, path))
                    self.send_response(200)
                    self.send_header('Content-Length', str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                else:
                    super().do_GET()

            def end_headers(self):
                self.send_header('Cache-Control', 'no-store')
                super().end_headers()

            def log_message(self, *args):
                pass

        self.server = QuietServer(('127.0.0.1', 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def url(self, query=''):
        return 'http://127.0.0.1:%d/index.html%s' % (self.port, query)

    def close(self):
        self.server.shutdown()


class Browser:
    """One headless Chromium and its page, over the DevTools protocol."""

    def __init__(self, gpu=False):
        # gpu: with the browser's GPU process (a software one headless), where a page's canvas is
        # drawn; the tests read the canvas back and go without.
        self.profile = tempfile.mkdtemp(prefix='quill-chromium-')
        self.process = subprocess.Popen(
            ['chromium', '--headless=new', '--no-sandbox'] + ([] if gpu else ['--disable-gpu']) +
            ['--no-first-run',
             '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
             '--user-data-dir=' + self.profile, '--autoplay-policy=no-user-gesture-required',
             '--window-size=%d,%d' % (FRAME_WIDTH, FRAME_HEIGHT), 'about:blank'],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = None
        deadline = time.monotonic() + DEADLINE
        while port is None and time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if not line and self.process.poll() is not None:
                raise RuntimeError('chromium ended: %s' % self.process.returncode)
            if 'DevTools listening on ws://' in line:
                port = int(line.split('ws://')[1].split('/')[0].split(':')[1])
        if port is None:
            raise RuntimeError('chromium did not offer its DevTools')
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        with urllib.request.urlopen('http://127.0.0.1:%d/json/list' % port) as response:
            pages = [t for t in json.load(response) if t['type'] == 'page']
        self.socket = websocket.create_connection(pages[0]['webSocketDebuggerUrl'], timeout=DEADLINE)
        self.next_id = 0
        self.errors = []
        for domain in ('Runtime', 'Log', 'Page'):
            self.call(domain + '.enable')
        self.call('Emulation.setDeviceMetricsOverride', width=FRAME_WIDTH, height=FRAME_HEIGHT,
                  deviceScaleFactor=1, mobile=False)

    def _event(self, message):
        method, params = message.get('method'), message.get('params', {})
        if method == 'Runtime.exceptionThrown':
            self.errors.append(params['exceptionDetails'].get('text', 'exception'))
        elif method == 'Runtime.consoleAPICalled' and params['type'] == 'error':
            self.errors.append(' '.join(str(a.get('value', a.get('description'))) for a in params['args']))
        elif method == 'Log.entryAdded' and params['entry']['level'] == 'error':
            self.errors.append(params['entry']['text'])

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({'id': self.next_id, 'method': method, 'params': params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get('id') == self.next_id:
                if 'error' in message:
                    raise RuntimeError('%s: %s' % (method, message['error']))
                return message.get('result', {})
            self._event(message)

    def evaluate(self, expression):
        result = self.call('Runtime.evaluate', expression=expression, returnByValue=True, awaitPromise=True)
        if 'exceptionDetails' in result:
            raise RuntimeError('%s: %s' % (expression, result['exceptionDetails']))
        return result['result'].get('value')

    def wait(self, expression, what):
        deadline = time.monotonic() + DEADLINE
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError('timed out waiting for ' + what)

    def open(self, url):
        self.errors = []
        self.call('Page.navigate', url=url)
        self.wait('document.readyState === "complete" && typeof Module === "object"', 'the page')

    def key(self, code, key, text='', place=None):
        # The DOM `code` the program reads: the key's place.
        if place is None:
            place = 'Space' if key == ' ' else 'Key' + key.upper() if len(key) == 1 and key.isalpha() else key
        for kind in ('keyDown', 'keyUp'):
            self.call('Input.dispatchKeyEvent', type=kind, windowsVirtualKeyCode=code, key=key, code=place,
                      text=text if kind == 'keyDown' else '')

    def click(self, x, y):
        """A left click at (x, y) of the page, the pointer moved there first."""
        self.call('Input.dispatchMouseEvent', type='mouseMoved', x=x, y=y)
        for kind in ('mousePressed', 'mouseReleased'):
            self.call('Input.dispatchMouseEvent', type=kind, x=x, y=y, button='left', clickCount=1)

    def tabs(self):
        """The browser's pages: {id: url}."""
        return {t['targetId']: t['url'] for t in self.call('Target.getTargets')['targetInfos'] if t['type'] == 'page'}

    def viewport(self, width, height):
        self.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1, mobile=False)

    def canvas(self):
        """The canvas's size and its RGB bytes, read back with getImageData."""
        value = self.evaluate('''(() => {
            const c = document.getElementById('screen');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < d.length; i += 4)
                s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
            return [c.width, c.height, btoa(s)];
        })()''')
        return value[0], value[1], base64.b64decode(value[2])

    def close(self):
        try:
            self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
            shutil.rmtree(self.profile, ignore_errors=True)


def differing_pixels(a, b):
    return sum(1 for i in range(0, min(len(a), len(b)), 3) if a[i:i + 3] != b[i:i + 3])


# Each check: (name, function(browser, site, args)). A check raises AssertionError to fail.

def check_loads_clean(browser, site, args):
    browser.open(site.url())
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
    # The launcher's picture reaches the canvas: not all black.
    browser.wait('''(() => {
        const c = document.getElementById('screen');
        return c.getContext('2d').getImageData(0, 0, c.width, c.height).data.some((v, i) => i % 4 < 3 && v);
    })()''', "the launcher's picture")
    assert not browser.errors, 'console errors: %s' % browser.errors


def check_plays_on_audio_clock(browser, site, args):
    browser.open(site.url())
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
    browser.key(32, ' ', ' ')
    browser.wait(STATE + ' === %d' % SHOW, 'the show after Space')
    assert browser.evaluate('Module.page.audio.context !== null'), 'no audio context'
    # The audio context's clock runs, and the show's time follows the music's position.
    start = browser.evaluate('[Module.page.audio.context.currentTime, Module._quill_frame_time()]')
    browser.wait('Module.page.audio.context.currentTime > %f + 0.5' % start[0], 'the audio clock')
    browser.wait('Module._quill_frame_time() > %f + 0.3' % start[1], 'the show time')
    heard = browser.evaluate('[Module.page.audio.getTime() / 1000, Module._quill_frame_time()]')
    assert abs(heard[0] - heard[1]) < 0.5, 'show time %s is not the music position' % heard
    assert not browser.errors, 'console errors: %s' % browser.errors


def check_keys(browser, site, args):
    # A 512 x 256 window: the canvas is the frame, 1:1.
    browser.open(site.url('?nosound&time=20'))
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
    browser.key(32, ' ', ' ')
    browser.wait(STATE + ' === %d && Module._quill_frame_time() >= 20' % SHOW, 'the show at 20 s')
    # F: the frame-rate box's background at its corner.
    browser.key(70, 'f', 'f')
    browser.wait(PIXEL % (2, 2) + ' === "85,0,0"', 'the frame-rate box')
    browser.key(80, 'p', 'p')
    # Paused: the progress bar shows; the time stands still; two seeks back while paused.
    browser.wait(PIXEL % (4, 248) + ' === "85,0,0"', 'the progress bar')
    # Paused: the show's time stands still over half a second (?nosound plays on the player's own
    # steady clock, not the page's audio).
    paused = browser.wait('(() => { const t = Module._quill_frame_time(), now = performance.now();'
                          ' if (window.heldTime !== t) { window.heldTime = t; window.heldSince = now; return 0; }'
                          ' return now - window.heldSince > 500 ? t : 0; })()', 'the pause')
    browser.key(37, 'ArrowLeft')
    browser.key(37, 'ArrowLeft')
    browser.wait('Math.abs(Module._quill_frame_time() - (%f - 2)) < 0.05' % paused, 'two seconds back')
    browser.key(80, 'p', 'p')
    browser.wait('Module._quill_frame_time() > %f - 2 + 0.3' % paused, 'playing again')
    browser.key(27, 'Escape')
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher after Escape')
    assert not browser.errors, 'console errors: %s' % browser.errors


def start_show(browser, site, query, at):
    """The page opened with query, Play pressed, and the show under way at `at` seconds."""
    browser.open(site.url(query))
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
    browser.key(32, ' ', ' ')
    browser.wait(STATE + ' === %d && Module._quill_frame_time() >= %f' % (SHOW, at), 'the show at %s s' % at)


def check_time_line(browser, site, args):
    # A 512 x 384 window: the frame 1:1 with 64 black rows above it, where T writes the time line.
    browser.viewport(FRAME_WIDTH, 384)
    try:
        start_show(browser, site, '?nosound&time=20', 20)
        band = INKED % (0, 0, FRAME_WIDTH, 60)
        assert not browser.evaluate(band), 'the rows above the frame are not black before T'
        browser.key(84, 't', 't')
        browser.wait(band, 'the time line above the frame after T')
        browser.key(84, 't', 't')
        browser.wait('!' + band, 'the rows above the frame black again after a second T')
        assert not browser.errors, 'console errors: %s' % browser.errors
    finally:
        browser.viewport(FRAME_WIDTH, FRAME_HEIGHT)


def check_loop_keys(browser, site, args):
    # '[' and then ']' a second and a half later: the show goes back to the first at the second,
    # the only way its time goes back; either key again lets it run on.
    start_show(browser, site, '?nosound&time=20', 20)
    start = browser.evaluate('Module._quill_frame_time()')
    browser.key(219, '[', '[', 'BracketLeft')
    end = browser.wait(TIME_PAST % (start + 1.5), 'a second and a half')
    browser.key(221, ']', ']', 'BracketRight')
    back = browser.wait(TIME_BELOW % end, 'the loop back to its start')
    assert back >= start, 'the loop went back to %.3f s, before its start at %.3f s' % (back, start)
    browser.key(221, ']', ']', 'BracketRight')
    browser.wait(TIME_PAST % (end + 1.5), 'the show past the loop once it is cleared')
    assert not browser.errors, 'console errors: %s' % browser.errors


# The canvas's rows and the picture's as the program handed them over (the page's `source`,
# the rows on show, centred on the frame in the 512 x 384 picture), read in one task so that
# both are of the same frame: [canvas width, height, canvas rows..., picture rows...].
EDGE_ROWS = '''(() => {
    const c = document.getElementById('screen');
    const row = (context, width, y) => btoa(String.fromCharCode(...context.getImageData(0, y, width, 1).data));
    const offset = (384 - source.height) / 2;
    return [c.width, c.height, source.width].concat(
        %s.map(y => row(c.getContext('2d'), c.width, y)),
        %s.map(y => row(sourceContext, source.width, y - offset)));
})()'''


def rgb_row(encoded):
    """A row read as RGBA (base64) as a list of (r, g, b)."""
    data = base64.b64decode(encoded)
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 4)]


def check_frame_edges(browser, site, args):
    # The page's show in a window too small for the frame 1:1: the frame fits smoothly with
    # bands above and below. Its first and last rows on the canvas must be its own (blended only
    # with its neighbouring columns and the row inside, as bringing it down does), never half a
    # band's row. (width, height, the frame's rectangle on the canvas)
    cases = ((500, 300, (0, 25, 500, 250)), (480, 320, (0, 40, 480, 240)))
    failures = []
    try:
        for width, height, (fx, fy, fw, fh) in cases:
            browser.viewport(width, height)
            # Without the launcher, as the show runs after Play.
            browser.open(site.url('?nosound&skipconfig&time=20'))
            browser.wait(STATE + ' === %d && Module._quill_frame_time() >= 20' % SHOW, 'the show at 20 s')
            browser.wait('document.getElementById("screen").width === %d && source.width === %d' %
                         (width, FRAME_WIDTH), 'the show at %dx%d' % (width, height))
            # The picture's frame rows 64..319: each edge row, the row inside it, the band's beside it.
            read = browser.evaluate(EDGE_ROWS % ([fy, fy + fh - 1], [64, 65, 63, 319, 318, 320]))
            if read[:2] != [width, height]:
                failures.append('%dx%d: canvas %dx%d' % (width, height, read[0], read[1]))
                continue
            rows = [rgb_row(r) for r in read[3:]]
            for edge, canvas_row, own, inner, band in (('first', rows[0], *rows[2:5]), ('last', rows[1], *rows[5:8])):
                blended = distinct = 0
                for x in range(fx, fx + fw):
                    column = (x - fx) * FRAME_WIDTH // fw
                    near = own[max(0, column - 1):column + 2] + inner[max(0, column - 1):column + 2]
                    low = [min(p[i] for p in near) - 1 for i in range(3)]
                    high = [max(p[i] for p in near) + 1 for i in range(3)]
                    if any(not low[i] <= canvas_row[x][i] <= high[i] for i in range(3)):
                        blended += 1
                    if any(band[column][i] < low[i] - 24 or band[column][i] > high[i] + 24 for i in range(3)):
                        distinct += 1
                # Else the check could not see a blend: another time is needed.
                assert distinct > fw // 4, '%dx%d: the frame\'s %s row is like the band\'s' % (width, height, edge)
                if blended:
                    failures.append('%dx%d: %d pixels of the frame\'s %s row are not its own' %
                                    (width, height, blended, edge))
        assert not browser.errors, 'console errors: %s' % browser.errors
    finally:
        browser.viewport(FRAME_WIDTH, FRAME_HEIGHT)
    assert not failures, '; '.join(failures)


def script_facts(data):
    """The show's entry starts, sorted, and its length (the latest end)."""
    root = ElementTree.parse(os.path.join(data, 'script.kzml')).getroot()
    entries = [e for e in root.iter() if e.get('start') is not None and e.get('end') is not None]
    return sorted({float(e.get('start')) for e in entries}), max(float(e.get('end')) for e in entries)


def check_jump_keys(browser, site, args):
    # Paused, so each jump lands exactly: PageDown to the next entry start, PageUp to the one
    # before (a start a quarter second behind counts as the current one).
    starts, length = script_facts(args.data)
    start_show(browser, site, '?nosound&time=20', 20)
    browser.key(80, 'p', 'p')
    paused = browser.wait('(() => { const t = Module._quill_frame_time(), now = performance.now();'
                          ' if (window.heldTime !== t) { window.heldTime = t; window.heldSince = now; return 0; }'
                          ' return now - window.heldSince > 500 ? t : 0; })()', 'the pause')
    at = paused
    failures = []
    for code, name in ((34, 'PageDown'), (34, 'PageDown'), (33, 'PageUp'), (33, 'PageUp')):
        if name == 'PageDown':
            at = min(s for s in starts if s > at and s < length)
        else:
            at = max([0.0] + [s for s in starts if s < at - 0.25])
        browser.key(code, name)
        try:
            browser.wait('Math.abs(Module._quill_frame_time() - %f) < 1e-6' % at, '%s to %s s' % (name, at))
        except AssertionError as error:
            failures.append('%s (the show at %s s)' % (error, browser.evaluate('Module._quill_frame_time()')))
            break
    assert not failures, '; '.join(failures)


def until(condition, what):
    """condition()'s value once it is true, waited for as Browser.wait waits."""
    deadline = time.monotonic() + DEADLINE
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError('timed out waiting for ' + what)


def check_info_and_web(browser, site, args):
    # The launcher 1:1 in a window of its size. Each button opens one new tab and nothing else:
    # Info the page's own readme, Web an https address; the launcher stays.
    browser.viewport(500, 200)
    try:
        browser.open(site.url('?nosound'))
        browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
        # Clicks find the buttons once the launcher is on the canvas at this size.
        browser.wait('document.getElementById("screen").width === 500 && ' + INKED % (0, 0, 500, 200),
                     "the launcher's picture")
        page = browser.evaluate('location.href')
        readme = 'http://127.0.0.1:%d/readme.html' % site.port
        failures = []
        # The middle of each button where the page's launcher has them (Play, Info, Web together).
        for name, x, wanted in (('Info', 250, lambda url: url == readme),
                                ('Web', 353, lambda url: url.startswith('https://'))):
            before = browser.tabs()
            browser.click(x, 100)
            # A new tab's address is about:blank until its navigation starts.
            opened = until(lambda: {k: v for k, v in browser.tabs().items()
                                    if k not in before and v not in ('', 'about:blank')},
                           'a tab opened by %s' % name)
            for target in opened:
                browser.call('Target.closeTarget', targetId=target)
            if len(opened) != 1 or not wanted(list(opened.values())[0]):
                failures.append('%s opened %s' % (name, sorted(opened.values())))
            if browser.evaluate('location.href') != page or browser.evaluate(STATE) != LAUNCHER:
                failures.append('%s left the launcher' % name)
        assert not failures, '; '.join(failures)
    finally:
        browser.viewport(FRAME_WIDTH, FRAME_HEIGHT)


def check_launcher_picture(browser, site, args):
    # The page's launcher shows its own picture (its words under the buttons), not the desktop's.
    if not args.page_data:
        raise AssertionError('no --page-data given')
    name = 'config/background.jpg'
    with urllib.request.urlopen('http://127.0.0.1:%d/show/%s' % (site.port, name)) as response:
        served = response.read()
    with open(os.path.join(args.page_data, name), 'rb') as f:
        page = f.read()
    with open(os.path.join(args.data, name), 'rb') as f:
        desktop = f.read()
    assert page != desktop, "the page's launcher picture is the desktop's"
    assert served == page, "the site serves another launcher picture than the page's"


def check_time_past_end(browser, site, args):
    # A start past the show's end goes back to the launcher, with the reason under it.
    _, length = script_facts(args.data)
    browser.open(site.url('?nosound&time=200'))
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
    browser.key(32, ' ', ' ')
    notes = browser.wait('(() => { const n = document.getElementById("notes"); return !n.hidden && n.textContent; })()',
                         'the note on time=200')
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher again')
    wanted = "time=200 is past the show's end (the show is %g s long)" % length
    assert wanted in notes, 'notes: %r' % notes


def compare_stills(browser, site, query, snapshots, times):
    """Still frames of the page at each time against the native PNGs; the times asked latest
    first, so each is drawn by a run from 0 of its own (a time before the last starts anew)."""
    times = sorted(times, key=float, reverse=True)
    browser.open(site.url('?still&%stime=%s' % (query, times[0])))
    browser.wait(STATE + ' === %d' % STILL, 'the still frame')
    failures = []
    for index, t in enumerate(times):
        if index:
            browser.evaluate('Module._quill_still_at(%s)' % t)
        width, height, pixels = browser.canvas()
        expected = read_png(os.path.join(snapshots, 'frame_%07.2f.png' % float(t)))
        if (width, height) != (expected[0], expected[1]):
            failures.append('%st=%s: canvas %dx%d' % (query, t, width, height))
        elif pixels != expected[2]:
            failures.append('%st=%s: %d pixels differ' % (query, t, differing_pixels(pixels, expected[2])))
    return failures


def check_frames(browser, site, args):
    failures = compare_stills(browser, site, '', args.snapshots, args.times)
    assert not failures, '; '.join(failures)
    assert not browser.errors, 'console errors: %s' % browser.errors


def check_gentle_frames(browser, site, args):
    if not args.gentle_snapshots:
        raise AssertionError('no --gentle-snapshots given')
    failures = compare_stills(browser, site, 'gentle&', args.gentle_snapshots, args.times)
    assert not failures, '; '.join(failures)


def check_gentle_offered(browser, site, args):
    # The warning with Gentle one click away; the launcher's box follows the address.
    browser.open(site.url('?nosound'))
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
    assert browser.evaluate('getComputedStyle(document.getElementById("warning")).display !== "none"'), \
        'no photosensitivity warning'
    href = browser.evaluate('document.getElementById("gentle").getAttribute("href")')
    assert 'gentle' in href and 'nosound' in href, 'the Gentle link is %s' % href
    browser.open(site.url('?' + href.lstrip('?')))
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher with Gentle')
    assert 'Gentle is on' in browser.evaluate('document.getElementById("warning").textContent')


def check_launcher_follows_window(browser, site, args):
    # The canvas covers the window at any size, the launcher drawn into it anew.
    failures = []
    for width, height in ((1280, 800), (640, 360)):
        browser.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                     mobile=False)
        browser.open(site.url('?nosound'))
        browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
        browser.wait('document.getElementById("screen").width === %d' % width, 'the canvas at %d' % width)
        if browser.evaluate('document.getElementById("screen").height') != height:
            failures.append('%dx%d: canvas height' % (width, height))
    browser.call('Emulation.setDeviceMetricsOverride', width=FRAME_WIDTH, height=FRAME_HEIGHT, deviceScaleFactor=1,
                 mobile=False)
    assert not failures, '; '.join(failures)


def check_load_failures(browser, site, args):
    # A program that can not load, and a page opened as a file, are said on the page.
    failures = []
    site.missing.add('quillmarsh-web.wasm')
    try:
        browser.open(site.url())
        browser.wait('!document.getElementById("message").hidden', 'the message for a missing .wasm')
        caption = browser.evaluate('document.getElementById("caption").textContent')
        if caption != 'The program could not start':
            failures.append('missing .wasm: %s' % caption)
    finally:
        site.missing.discard('quillmarsh-web.wasm')
    browser.open('file://' + os.path.abspath(os.path.join(args.site, 'index.html')))
    browser.wait('!document.getElementById("message").hidden', 'the message for a page opened as a file')
    text = browser.evaluate('document.getElementById("text").textContent')
    if 'http.server' not in text:
        failures.append('file://: %s' % text)
    browser.errors = []
    assert not failures, '; '.join(failures)


def check_bad_values_explained(browser, site, args):
    browser.open(site.url('?nosound&loop=5,2'))
    browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
    notes = browser.evaluate('document.getElementById("notes").textContent')
    assert 'loop=5,2' in notes, 'notes: %r' % notes


def damage(path):
    """What the server sends for a damaged file: the file's size in bytes of no format."""
    return bytes((i * 37 + 11) & 255 for i in range(os.path.getsize(path)))


def native_message(args, name, how):
    """The native snapshot tool's error over a copy of the data with `name` missing or damaged."""
    with tempfile.TemporaryDirectory(prefix='quill-data-') as data:
        copy = os.path.join(data, 'show')
        shutil.copytree(args.data, copy)
        if how == 'missing':
            os.remove(os.path.join(copy, name))
        else:
            with open(os.path.join(copy, name), 'wb') as f:
                f.write(damage(os.path.join(args.data, name)))
        run = subprocess.run([args.snapshot_tool, copy, os.path.join(data, 'out'), '--launcher', '1'],
                             capture_output=True, text=True, timeout=DEADLINE)
        assert run.returncode != 0, 'the native tool took the %s %s' % (how, name)
        # The data folder as the page's program names it.
        message = run.stderr.strip().split('\n')[-1].replace('snapshot: ', '', 1)
        return message.replace(copy + '/.', '/show').replace(copy, '/show')


# A file that is missing or damaged: the page shows the message the native program gives. The
# song is the player's own (the snapshot tool reads none); the pictures' messages are the
# native tool's over the same damage.
MESSAGES = [
    ('missing song', 'missing', 'quillmarsh.mp3', 'Could not load the song quillmarsh.mp3'),
    ('damaged song', 'damaged', 'quillmarsh.mp3', 'Could not load the song quillmarsh.mp3'),
    ('missing picture', 'missing', 'config/background.jpg', None),
    ('damaged picture', 'damaged', 'config/background.jpg', None),
    ('damaged font', 'damaged', 'system/font.tga', None),
]


def check_messages(browser, site, args):
    failures = []
    for name, how, file, text in MESSAGES:
        if text is None:
            text = native_message(args, file, how)
        path = 'show/' + file
        getattr(site, how).add(path)
        try:
            browser.open(site.url())
            # The song is opened when the show starts: Play, once the launcher is there.
            browser.wait('!document.getElementById("message").hidden || ' + STATE + ' === %d' % LAUNCHER,
                         'the launcher or the message (%s)' % name)
            if browser.evaluate(STATE + ' === %d' % LAUNCHER):
                browser.key(32, ' ', ' ')
            browser.wait('!document.getElementById("message").hidden', 'the message (%s)' % name)
            shown = browser.evaluate('[document.getElementById("detail").textContent,'
                                     ' document.getElementById("text").textContent]')
            # The program's own caption stays below the viewer's words.
            if shown != ['The program said: Helper::Exception', text]:
                failures.append('%s: %s' % (name, shown))
        finally:
            getattr(site, how).discard(path)
    assert not failures, '; '.join(failures)


CHECKS = [
    ('page loads without console errors', check_loads_clean),
    ('frames equal the native snapshots, each drawn alone', check_frames),
    ('gentle frames equal the native --gentle snapshots', check_gentle_frames),
    ('the warning offers Gentle', check_gentle_offered),
    ('the launcher follows the window', check_launcher_follows_window),
    ('a program that can not load says so', check_load_failures),
    ('bad address values are named on the page', check_bad_values_explained),
    ('the music clock drives the show', check_plays_on_audio_clock),
    ('keys: frame rate, pause, seek, Escape', check_keys),
    ('T shows the time line above the frame', check_time_line),
    ("the frame's first and last rows are its own, not blended with the bands", check_frame_edges),
    ('[ and ] loop the show', check_loop_keys),
    ('PageUp and PageDown jump between entries', check_jump_keys),
    ("Info and Web open one tab each, the page's readme and an https address", check_info_and_web),
    ("a start past the show's end is said on the page", check_time_past_end),
    ("the launcher's picture is the page's own", check_launcher_picture),
    ('a missing or damaged file shows the native message', check_messages),
]


def frame_cost(browser, site, width, height, frames=300):
    """Milliseconds of main-thread time per step of the show in a window of width x height device
    pixels: the median and the 90th percentile over `frames` animation frames."""
    browser.call('Emulation.setDeviceMetricsOverride', width=width, height=height, deviceScaleFactor=1,
                 mobile=False)
    browser.open(site.url('?nosound&skipconfig&time=40'))
    browser.wait(STATE + ' === %d' % SHOW, 'the show')
    browser.evaluate('(() => { window.frameTimes = [];'
                     ' Module.preMainLoop = () => { window.stepStart = performance.now(); };'
                     ' Module.postMainLoop = () => { window.frameTimes.push(performance.now() - window.stepStart); };'
                     ' })()')
    browser.wait('window.frameTimes.length >= %d' % frames, '%d frames' % frames)
    times = sorted(browser.evaluate('window.frameTimes'))
    return times[len(times) // 2], times[len(times) * 9 // 10]


def bench(root, seconds):
    """Milliseconds per frame of the still run from 0 to `seconds` at 50 fps in the page; the
    main-thread time of a frame of the show at 512 x 256 and at 2880 x 1514; and the time from a
    Play to the show, with and without sound."""
    site = Site(root)
    browser = Browser(gpu=True)
    try:
        browser.open(site.url('?still&time=0'))
        browser.wait(STATE + ' === %d' % STILL, 'the still frame')
        elapsed = browser.evaluate('(() => { const t = performance.now(); Module._quill_still_at(%s);'
                                   ' return performance.now() - t; })()' % seconds)
        frames = int(seconds * 50)
        print('page: %d frames in %.1f s, %.3f ms a frame' % (frames, elapsed / 1000, elapsed / frames))
        costs = {}
        for width, height in ((FRAME_WIDTH, FRAME_HEIGHT), (2880, 1514)):
            costs[width] = frame_cost(browser, site, width, height)
            print('page: a frame of the show at %dx%d: %.2f ms of main thread (median), %.2f ms (90th percentile)'
                  % ((width, height) + costs[width]))
        print('page: 2880x1514 costs %.2f times 512x256 (median)'
              % (costs[2880][0] / max(costs[FRAME_WIDTH][0], 1e-3)))
        browser.call('Emulation.setDeviceMetricsOverride', width=1280, height=800, deviceScaleFactor=1, mobile=False)
        for query, what in (('?nosound', 'without sound'), ('', 'with sound')):
            browser.open(site.url(query))
            browser.wait(STATE + ' === %d' % LAUNCHER, 'the launcher')
            launcher = browser.evaluate('performance.now()')
            browser.wait('Module.page.audio.samples !== null || Module.page.audio.silent', 'the song')
            print('page %s: launcher %.0f ms, song ready %.0f ms after the page was opened'
                  % (what, launcher, browser.evaluate('performance.now()')))
            browser.evaluate('window.playClicked = performance.now()')
            browser.key(32, ' ', ' ')
            browser.wait(STATE + ' === %d' % SHOW, 'the show')
            print('page %s: show running %.0f ms after Play'
                  % (what, browser.evaluate('performance.now() - window.playClicked')))
    finally:
        browser.close()
        site.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--bench', type=float, help='measure instead of testing: the still run to BENCH s')
    parser.add_argument('--site', required=True, help='build-web/site')
    parser.add_argument('--snapshots', help='the native frame_TIME.png pictures')
    parser.add_argument('--gentle-snapshots', help='the same with the snapshot tool\'s --gentle')
    parser.add_argument('--snapshot-tool', help='the native snapshot tool')
    parser.add_argument('--data', help='the loose data the site was made from')
    parser.add_argument('--page-data', help="the page's own versions of some of the data's files")
    parser.add_argument('--only', action='append', help='run only the checks whose names hold this text')
    parser.add_argument('times', nargs='*')
    args = parser.parse_args()
    if args.bench:
        bench(args.site, args.bench)
        return 0
    site = Site(args.site)
    browser = Browser()
    passed = failed = 0
    try:
        for name, check in CHECKS:
            if args.only and not any(part in name for part in args.only):
                continue
            started = time.monotonic()
            try:
                check(browser, site, args)
                passed += 1
                print('ok      %s (%.1f s)' % (name, time.monotonic() - started), flush=True)
            except Exception as error:  # a check that fails or breaks is reported, the rest go on
                failed += 1
                print('FAILED  %s: %s' % (name, error), flush=True)
    finally:
        browser.close()
        site.close()
    print('%d passed, %d failed' % (passed, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
