// The page around the program: fetches the show's files with a progress bar, starts the program
// (quillmarsh-web.js and .wasm), shows its frames on the canvas, plays its music through Web
// Audio, passes keys and the pointer on, and shows its error message. The program calls the
// functions of `Module.page`.
'use strict';

const params = new URLSearchParams(location.search);
const canvas = document.getElementById('screen');
const context2d = canvas.getContext('2d', { alpha: false });

// The music's clock: Web Audio's while the song plays; with ?nosound (or no Web Audio) a steady
// clock that runs, stops and seeks the same way.
const audio = {
    silent: params.has('nosound') || params.has('still') || !window.AudioContext,
    context: null,
    samples: null,
    channels: 2,
    rate: 44100,
    buffer: null,
    source: null,
    playing: false,
    base: 0,
    startedAt: 0,
    last: 0,

    // Browsers start sound only from a gesture: called from every key and click.
    unlock() {
        if (this.silent)
            return;
        if (!this.context)
            this.context = new AudioContext({ sampleRate: 44100 });
        if (this.context.state === 'suspended')
            this.context.resume();
    },
    // Seconds of the clock positions move by: with sound, the audio context's time of the sample
    // being heard now (the output's latency taken off), as the native clock gives the position
    // the listener hears.
    now() {
        if (!this.context)
            return performance.now() / 1000;
        const stamp = this.context.getOutputTimestamp ? this.context.getOutputTimestamp() : null;
        if (stamp && stamp.contextTime > 0)
            return stamp.contextTime + (performance.now() - stamp.performanceTime) / 1000;
        return this.context.currentTime;
    },
    // The song's decoding, on the bar below the launcher.
    progress(share) {
        if (!document.body.classList.contains('fetching'))
            return;
        document.getElementById('fill').style.width = (share * 100).toFixed(1) + '%';
        document.getElementById('status').textContent = 'Preparing the music… ' + Math.floor(share * 100) + ' %';
    },
    load(samples, channels, rate) {
        document.body.classList.remove('fetching');
        // Kept until the first play, when the gesture has made the audio context.
        this.samples = samples.slice();
        this.channels = channels;
        this.rate = rate;
        this.buffer = null;
    },
    makeBuffer() {
        const frames = this.samples.length / this.channels;
        this.buffer = this.context.createBuffer(this.channels, frames, this.rate);
        for (let c = 0; c < this.channels; ++c) {
            const out = this.buffer.getChannelData(c);
            for (let i = 0, j = c; i < frames; ++i, j += this.channels)
                out[i] = this.samples[j] / 32768;
        }
        this.samples = null;
    },
    play() {
        if (this.playing)
            return;
        this.unlock();
        this.playing = true;
        if (this.context && this.context.state !== 'closed') {
            if (!this.buffer && this.samples)
                this.makeBuffer();
            if (this.buffer && this.base / 1000 < this.buffer.duration) {
                this.source = this.context.createBufferSource();
                this.source.buffer = this.buffer;
                this.source.connect(this.context.destination);
                this.source.start(0, this.base / 1000);
            }
        }
        // The source's first sample is played at the context's time now and heard from then on.
        this.startedAt = this.context ? this.context.currentTime : this.now();
        this.last = this.base;
    },
    stop() {
        if (!this.playing)
            return;
        this.base = this.getTime();
        if (this.source)
            this.source.stop();
        this.source = null;
        this.playing = false;
    },
    setTime(milliseconds) {
        const playing = this.playing;
        this.stop();
        this.base = milliseconds;
        if (playing)
            this.play();
    },
    // Whole milliseconds, as the native sound layer counts; past the song's end it runs on.
    getTime() {
        if (!this.playing)
            return this.base;
        // Never back while playing, though a fresh output time stamp may land a little behind.
        const heard = Math.floor(this.base + Math.max(0, this.now() - this.startedAt) * 1000);
        this.last = Math.max(this.last, heard);
        return this.last;
    },
};

// The program's frame, as it hands it over, and the stage it is enlarged on before the canvas.
const source = document.createElement('canvas');
const sourceContext = source.getContext('2d', { alpha: false });
const stage = document.createElement('canvas');
const stageContext = stage.getContext('2d', { alpha: false });
let imageData = null;

function viewportSize() {
    const ratio = window.devicePixelRatio || 1;
    return [Math.max(1, Math.round(innerWidth * ratio)), Math.max(1, Math.round(innerHeight * ratio))];
}

// The picture's rows on show drawn on the canvas by the browser, crisp: enlarged by a whole
// multiple with nearest neighbours first, then brought down smoothly, so at most one pixel
// between two of the frame's own is blended (multiple 0: nearest neighbours reach the target
// exactly; 1: only brought down). The frame and each band are drawn apart at the rectangles the
// program computes (CrispPlacement), so the frame's edges fall on whole canvas pixels.
// placement: [outputWidth, outputHeight, multiple, then per piece: first row, rows, x, y,
// width, height].
function present(pixels, width, height, placement) {
    const [outputWidth, outputHeight, multiple] = placement;
    const pieces = [];
    for (let i = 3; i + 6 <= placement.length; i += 6)
        pieces.push(placement.slice(i, i + 6));
    if (canvas.width !== outputWidth || canvas.height !== outputHeight) {
        canvas.width = outputWidth;
        canvas.height = outputHeight;
    }
    if (source.width !== width || source.height !== height || !imageData) {
        source.width = width;
        source.height = height;
        imageData = new ImageData(width, height);
    }
    imageData.data.set(pixels);
    sourceContext.putImageData(imageData, 0, 0);
    // The pieces never overlap: black around them unless they cover the canvas.
    const covered = pieces.reduce((sum, [, , , , tw, th]) => sum + tw * th, 0);
    if (covered < outputWidth * outputHeight) {
        context2d.fillStyle = '#000';
        context2d.fillRect(0, 0, outputWidth, outputHeight);
    }
    let from = source;
    let scale = 1;
    if (multiple > 1) {
        if (stage.width !== width * multiple || stage.height !== height * multiple) {
            stage.width = width * multiple;
            stage.height = height * multiple;
        }
        stageContext.imageSmoothingEnabled = false;
        stageContext.drawImage(source, 0, 0, width, height, 0, 0, stage.width, stage.height);
        from = stage;
        scale = multiple;
    }
    context2d.imageSmoothingEnabled = multiple !== 0;
    context2d.imageSmoothingQuality = 'low';
    for (const [top, rows, tx, ty, tw, th] of pieces) {
        if (rows > 0 && tw > 0 && th > 0)
            context2d.drawImage(from, 0, top * scale, width * scale, rows * scale, tx, ty, tw, th);
    }
    document.body.classList.remove('loading');
    document.body.classList.toggle('playing', Module._quill_state() === 2);
}

// The program's captions, in the viewer's words; the program's own is kept below the text.
const CAPTIONS = {
    'Helper::Exception': 'The show could not go on',
    '(...)::Exception': 'The show stopped unexpectedly',
};

function showMessage(caption, text) {
    document.body.classList.remove('loading');
    const human = CAPTIONS[caption] || caption;
    document.getElementById('caption').textContent = human;
    document.getElementById('text').textContent = text;
    document.getElementById('detail').textContent = human === caption ? '' : 'The program said: ' + caption;
    document.getElementById('message').hidden = false;
    audio.stop();
}

// What the program says of the address's values, said on the page: what it did not use (its
// "quillmarsh: ignoring /NAME=VALUE: why" lines, the desktop's for its command line) and what
// it used to no effect ("quillmarsh: /NAME=VALUE ..."); each once, though the show is played again.
const NOTES = [
    ['quillmarsh: ignoring /', 'Not used from the address: '],
    ['quillmarsh: /', 'From the address: '],
];

function note(text) {
    const known = NOTES.find(([prefix]) => text.startsWith(prefix));
    if (!known)
        return;
    const said = known[1] + text.slice(known[0].length);
    const notes = document.getElementById('notes');
    if (Array.from(notes.children).some(item => item.textContent === said))
        return;
    const item = document.createElement('li');
    item.textContent = said;
    notes.appendChild(item);
    notes.hidden = false;
}

window.Module = {
    page: {
        audio,
        viewportSize,
        present,
        hideCursor(hidden) {
            canvas.style.cursor = hidden ? 'none' : '';
        },
        showMessage,
        // The program opens only https addresses and the page's own files.
        open(address) {
            window.open(address, '_blank', 'noopener');
        },
    },
    print: text => console.log(text),
    printErr: text => {
        console.warn(text);
        note(text);
    },
    // A program that can not be loaded (a missing or damaged .wasm) or that stops.
    onAbort(what) {
        showMessage(Module.calledRun ? 'The program stopped' : 'The program could not start',
            'quillmarsh-web.wasm: ' + String(what) + '\nReload the page to try again.');
    },
    onRuntimeInitialized() { runtimeReady(); },
};

let runtimeReady;
const runtime = new Promise(resolve => { runtimeReady = resolve; });

// The show's files as show/files.txt lists them: {size, name}.
async function fetchList() {
    const list = await fetch('show/files.txt');
    if (!list.ok)
        throw new Error('show/files.txt: ' + list.status + ' ' + list.statusText);
    return (await list.text()).split('\n').filter(line => line).map(line => {
        const space = line.indexOf(' ');
        return { size: Number(line.slice(0, space)), name: line.slice(space + 1) };
    });
}

// The files of entries into memory, four at a time, each byte counted by progress. A file the
// server does not have is left out: the program then says what it misses, in its own words.
async function fetchFiles(entries, progress) {
    const files = [];
    let next = 0;
    async function worker() {
        while (next < entries.length) {
            const entry = entries[next++];
            const response = await fetch('show/' + entry.name.split('/').map(encodeURIComponent).join('/'));
            if (!response.ok) {
                progress(entry.size);
                continue;
            }
            const reader = response.body.getReader();
            const chunks = [];
            let length = 0;
            for (;;) {
                const { done, value } = await reader.read();
                if (done)
                    break;
                chunks.push(value);
                length += value.length;
                progress(value.length);
            }
            const bytes = new Uint8Array(length);
            let at = 0;
            for (const chunk of chunks) {
                bytes.set(chunk, at);
                at += chunk.length;
            }
            files.push({ name: entry.name, bytes });
        }
    }
    await Promise.all([worker(), worker(), worker(), worker()]);
    return files;
}

// Files into the program's folder /show.
function writeFiles(files) {
    const FS = Module.FS;
    if (!FS.analyzePath('/show').exists)
        FS.mkdir('/show');
    for (const file of files) {
        const parts = file.name.split('/');
        let folder = '/show';
        for (const part of parts.slice(0, -1)) {
            folder += '/' + part;
            if (!FS.analyzePath(folder).exists)
                FS.mkdir(folder);
        }
        FS.writeFile('/show/' + file.name, file.bytes);
    }
}

// What the launcher needs (its pictures and the program's own: config/, system/, and the loose
// files at the top but the song); the effects' pictures and the song load behind it.
function forLauncher(entry) {
    return /^(config|system)\//.test(entry.name) || (!entry.name.includes('/') && !entry.name.endsWith('.mp3'));
}

// wasm with SIMD instructions (a module of one v128 function, as feature checks write it).
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
    65, 0, 253, 15, 253, 98, 11]);

// Why this browser or this way of opening the page can not run the show, or null.
function unsupported() {
    if (location.protocol === 'file:')
        return ['The page must be served',
            'Opened as a file, the page may not read the show\'s files. Serve its folder over HTTP and open it ' +
            'from there, for example:\n\n    cd site && python3 -m http.server\n\nthen open http://localhost:8000/'];
    if (typeof WebAssembly !== 'object')
        return ['This browser can not run the show', 'It has no WebAssembly.'];
    if (!WebAssembly.validate(SIMD_PROBE))
        return ['This browser can not run the show',
            'It has no WebAssembly SIMD (Chrome 91, Firefox 89, Safari 16.4 and later have it).'];
    return null;
}

async function start() {
    const problem = unsupported();
    if (problem) {
        showMessage(problem[0], problem[1]);
        return;
    }
    const fill = document.getElementById('fill');
    const status = document.getElementById('status');
    const loader = document.createElement('script');
    loader.src = 'quillmarsh-web.js';
    loader.onerror = () => showMessage('The program could not start', 'quillmarsh-web.js could not be loaded.');
    document.body.appendChild(loader);
    const entries = await fetchList();
    const total = entries.reduce((sum, entry) => sum + entry.size, 0) || 1;
    let received = 0;
    const progress = bytes => {
        received += bytes;
        const share = Math.min(1, received / total);
        fill.style.width = (share * 100).toFixed(1) + '%';
        status.textContent = 'Loading the show… ' + Math.floor(share * 100) + ' %';
    };
    // A still frame (the tests') wants the whole show at once.
    const first = params.has('still') ? entries : entries.filter(forLauncher);
    const rest = entries.filter(entry => !first.includes(entry));
    const launcherFiles = await fetchFiles(first, progress);
    await runtime;
    writeFiles(launcherFiles);
    // The launcher from here on; the bar stays below it while the rest comes in.
    document.body.classList.add('fetching');
    Module._quill_start();
    writeFiles(await fetchFiles(rest, progress));
    // With sound the bar goes on with the music's decoding (audio.progress).
    if (audio.silent)
        document.body.classList.remove('fetching');
    Module._quill_data_complete();
}

function toggleFullScreen() {
    if (document.fullscreenElement)
        document.exitFullscreen();
    else
        document.documentElement.requestFullscreen().catch(() => {});
}

// The keys and the pointer go to the program (its DOM handlers, WebPlatform); the page only
// lets the gestures unlock the sound, and keeps F11 and a double click for full screen.
document.addEventListener('keydown', event => {
    audio.unlock();
    if (event.key === 'F11') {
        event.preventDefault();
        toggleFullScreen();
    }
}, true);
canvas.addEventListener('pointerdown', () => audio.unlock());
canvas.addEventListener('dblclick', () => {
    // In the show; the launcher's buttons take clicks of their own.
    if (Module._quill_state && Module._quill_state() === 2)
        toggleFullScreen();
});

// Gentle one click away: the same address with ?gentle.
(() => {
    const link = document.getElementById('gentle');
    if (params.has('gentle')) {
        link.replaceWith('Gentle is on: the flashes are softened.');
        return;
    }
    const query = new URLSearchParams(location.search);
    query.set('gentle', '');
    link.href = '?' + query.toString();
})();
document.body.classList.toggle('still', params.has('still'));
document.getElementById('retry').addEventListener('click', () => location.reload());

start().catch(error => showMessage('The show could not be loaded', String(error.message || error)));
