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
    load(samples, channels, rate) {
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

// The frame's shown part drawn at its target on the canvas by the browser, crisp: enlarged by a
// whole multiple with nearest neighbours first, then brought down smoothly, so at most one
// pixel between two of the frame's own is blended (multiple 0: nearest neighbours reach the
// target exactly; 1: only brought down). The program computes where (CrispPlacement).
function present(pixels, width, height, placement) {
    const [sx, sy, sw, sh, tx, ty, tw, th, outputWidth, outputHeight, multiple] = placement;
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
    if (tx > 0 || ty > 0 || tw < outputWidth || th < outputHeight) {
        context2d.fillStyle = '#000';
        context2d.fillRect(0, 0, outputWidth, outputHeight);
    }
    if (multiple > 1) {
        if (stage.width !== sw * multiple || stage.height !== sh * multiple) {
            stage.width = sw * multiple;
            stage.height = sh * multiple;
        }
        stageContext.imageSmoothingEnabled = false;
        stageContext.drawImage(source, sx, sy, sw, sh, 0, 0, stage.width, stage.height);
        context2d.imageSmoothingEnabled = true;
        context2d.imageSmoothingQuality = 'low';
        context2d.drawImage(stage, 0, 0, stage.width, stage.height, tx, ty, tw, th);
    } else {
        context2d.imageSmoothingEnabled = multiple === 1;
        context2d.imageSmoothingQuality = 'low';
        context2d.drawImage(source, sx, sy, sw, sh, tx, ty, tw, th);
    }
    document.body.classList.remove('loading');
}

function showMessage(caption, text) {
    document.body.classList.remove('loading');
    document.getElementById('caption').textContent = caption;
    document.getElementById('text').textContent = text;
    document.getElementById('message').hidden = false;
    audio.stop();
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
    printErr: text => console.warn(text),
    onRuntimeInitialized() { runtimeReady(); },
};

let runtimeReady;
const runtime = new Promise(resolve => { runtimeReady = resolve; });

// The show's files, named by show/files.txt, into memory with one progress bar over their
// bytes. A file the server does not have is left out: the program then says what it misses,
// in its own words.
async function fetchShow(progress) {
    const list = await fetch('show/files.txt');
    if (!list.ok)
        throw new Error('show/files.txt: ' + list.status + ' ' + list.statusText);
    const entries = (await list.text()).split('\n').filter(line => line).map(line => {
        const space = line.indexOf(' ');
        return { size: Number(line.slice(0, space)), name: line.slice(space + 1) };
    });
    const total = entries.reduce((sum, entry) => sum + entry.size, 0) || 1;
    let received = 0;
    const files = [];
    let next = 0;
    async function worker() {
        while (next < entries.length) {
            const entry = entries[next++];
            const response = await fetch('show/' + entry.name.split('/').map(encodeURIComponent).join('/'));
            if (!response.ok) {
                received += entry.size;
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
                received += value.length;
                progress(received / total);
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
    progress(1);
    return files;
}

async function start() {
    const fill = document.getElementById('fill');
    const status = document.getElementById('status');
    const loader = document.createElement('script');
    loader.src = 'quillmarsh-web.js';
    loader.onerror = () => showMessage('Helper::Exception', 'quillmarsh-web.js could not be loaded');
    document.body.appendChild(loader);
    const files = await fetchShow(share => {
        fill.style.width = (share * 100).toFixed(1) + '%';
        status.textContent = 'Loading… ' + Math.floor(share * 100) + ' %';
    });
    await runtime;
    const FS = Module.FS;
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
    Module._quill_start();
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

start().catch(error => showMessage('Helper::Exception', String(error.message || error)));
