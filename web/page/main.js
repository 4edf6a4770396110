// The page: the wasm shapes, the WebGL scene, the controls, keys and mouse,
// the address that holds the state, downloads and dropped curve files.
import { loadShapes } from './knot-module.js';
import { defaultView, kindFields, readAddress, writeAddress } from './page-state.js';
import { pictureWithText, saveBytes } from './downloads.js';
import { SceneRenderer } from './scene-renderer.js';

const byId = (id) => document.getElementById(id);

class KnotPage {
  constructor(shapes, renderer) {
    this.shapes = shapes;
    this.renderer = renderer;
    this.form = byId('controls');
    this.curve = null;       // { text, name } of the last curve file given
    this.knotShape = null;   // the shape in the knot's place
    this.torusShape = null;  // the scene's torus
    this.problems = [];      // the address's faults, shown until the state changes
    this.frames = 0;
    this.framePending = false;
    this.showHelp = false;   // the keys' help over the scene (H)
  }

  start() {
    const { record, view, problems } = readAddress(location.search, this.shapes);
    this.record = record;
    this.view = view;
    this.problems = problems;
    this.rebuild();
    this.showControls();
    this.listen();
    this.requestFrame();
  }

  // Builds what the record asks: the knot's place and the torus, each from its own record.
  rebuild() {
    const kind = this.record.kind;
    const inKnotPlace = kind === 'torus' ? this.shapes.defaults('knot') : this.record;
    const torusRecord = kind === 'torus' ? this.record : this.shapes.defaults('torus');
    const curveMissing = kind === 'curve' && !this.curve;
    const knot = curveMissing ? this.shapes.build(this.shapes.defaults('knot'))
      : this.shapes.build(inKnotPlace, this.curve?.text ?? '', this.curve?.name ?? 'curve');
    const torus = this.shapes.build(torusRecord);
    const failed = [knot, torus].find((s) => s.error);
    // the first few of the address's faults, and how many more: an address of thousands of
    // unknown keys would make a message box taller than any screen
    const shownProblems = 5;
    const messages = this.problems.slice(0, shownProblems).map((p) => 'address: ' + p);
    if (this.problems.length > shownProblems)
      messages.push(`address: and ${this.problems.length - shownProblems} more`);
    if (curveMissing)
      messages.push('a curve needs its points: drop a curve file on the page or choose one');
    if (failed) {
      messages.push(failed.error);
      knot.free();
      torus.free();
    } else {
      this.knotShape?.free();
      this.torusShape?.free();
      this.knotShape = knot;
      this.torusShape = torus;
      this.renderer.setShapes(knot, torus);
    }
    this.showMessage(messages.join('\n'));
    const shown = kind === 'torus' ? this.torusShape : this.knotShape;
    const warning = shown?.warning ?? '';
    byId('warning').hidden = warning === '';
    byId('warning').textContent = warning && 'not a sound solid: ' + warning;
    this.showOverlay();
    document.body.dataset.state = 'ready';
  }

  showMessage(text) {
    byId('message').hidden = text === '';
    byId('message').textContent = text;
  }

  showOverlay() {
    if (!this.knotShape || !this.torusShape)
      return;
    const kind = this.record.kind;
    const overlay = this.shapes.overlay;
    // the torus's values come from the scene's torus, the knot's from the knot in its place
    const shown = kind === 'torus' ? this.torusShape : this.knotShape;
    this.lines = overlay.values(shown);
    byId('values').textContent = this.lines.join('\n');
    const plain = overlay.isPlain(this.knotShape, kind);
    this.inUse = plain ? [] : overlay.inUse(shown, kind, this.view);
    const inUse = byId('in-use');
    inUse.hidden = plain;
    inUse.style.top = `${2 + 13 * this.lines.length}px`;
    inUse.textContent = this.inUse.join('\n');
    // N's hint for the desktop's own scene; for any other the H hint, backed as the lines above
    this.hint = overlay.hint(plain);
    byId('hint').textContent = this.hint;
    byId('hint').classList.toggle('backed', !plain);
    byId('help').hidden = !this.showHelp;
  }

  // The controls show the record as the shape used it, so a clamped value shows its clamp.
  showControls() {
    const form = this.form.elements;
    const kind = this.record.kind;
    const used = kind === 'torus' ? this.torusShape?.used : this.knotShape?.used;
    const shown = used && used.kind === kind ? used : this.record;
    form.kind.value = kind;
    for (const label of this.form.querySelectorAll('[data-field]')) {
      const field = label.dataset.field;
      label.hidden = field === 'curve' ? kind !== 'curve' : !kindFields(this.shapes, kind).includes(field);
      if (field === 'curve' || label.hidden)
        continue;
      const input = form[field];
      if (input.type === 'checkbox')
        input.checked = Boolean(shown[field]);
      else if (document.activeElement !== input)
        // a float radius as the few digits that name it, not its binary expansion
        input.value = String(Number(Number(shown[field]).toPrecision(7)));
    }
    form.drawMode.value = String(this.view.drawMode);
    form.showPath.checked = this.view.showPath;
    form.showTorus.checked = this.view.showTorus;
    form.showTexture.checked = this.view.showTexture;
  }

  // Every change of the state: the address follows, and the next frame shows it.
  changed({ shape = false } = {}) {
    this.problems = [];
    // a rebuild shows the overlay of the new shape
    if (shape) {
      this.rebuild();
    } else {
      this.showMessage('');
      this.showOverlay();
    }
    this.showControls();
    history.replaceState(null, '', writeAddress(this.record, this.view, this.shapes));
    if (this.view.showTexture)
      loadTexture(this);
    this.requestFrame();
  }

  requestFrame() {
    if (this.framePending)
      return;
    this.framePending = true;
    requestAnimationFrame(() => {
      this.framePending = false;
      this.drawFrame();
    });
  }

  drawFrame() {
    this.renderer.draw(this.view);
    ++this.frames;
    document.body.dataset.frames = String(this.frames);
  }

  listen() {
    const form = this.form;
    form.addEventListener('submit', (event) => event.preventDefault());
    form.addEventListener('input', (event) => this.onControl(event.target));
    form.elements.curve.addEventListener('change', () => {
      const file = form.elements.curve.files[0];
      if (file)
        this.takeCurveFile(file);
    });
    for (const button of form.querySelectorAll('[data-download]'))
      button.addEventListener('click', () => this.download(button.dataset.download));

    const view = byId('view');
    view.addEventListener('contextmenu', (event) => event.preventDefault());
    view.addEventListener('pointerdown', (event) => {
      view.setPointerCapture(event.pointerId);
      view.focus();
      this.pointer = { x: event.clientX, y: event.clientY, button: event.button };
    });
    view.addEventListener('pointermove', (event) => this.onDrag(event));
    view.addEventListener('pointerup', () => { this.pointer = null; });
    view.addEventListener('wheel', (event) => {
      event.preventDefault();
      this.view.distance = this.shapes.keys.wheel(this.view.distance, event.deltaY < 0);
      this.changed();
    }, { passive: false });
    document.addEventListener('keydown', (event) => this.onKey(event));
    byId('help').textContent = this.shapes.keys.help.join('\n');

    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      view.classList.add('dropping');
    });
    document.addEventListener('dragleave', () => view.classList.remove('dropping'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      view.classList.remove('dropping');
      const file = event.dataTransfer?.files?.[0];
      if (file)
        this.takeCurveFile(file);
    });
  }

  onControl(input) {
    const name = input.name;
    if (name === 'curve' || !name)
      return;
    if (name === 'kind') {
      if (input.value === this.record.kind)
        return;
      this.record = this.shapes.defaults(input.value);
      this.changed({ shape: true });
      return;
    }
    if (name in this.view) {
      this.view[name] = input.type === 'checkbox' ? input.checked : Number(input.value);
      this.changed();
      return;
    }
    if (input.type === 'checkbox') {
      this.record[name] = input.checked;
    } else {
      const value = Number(input.value);
      // a half-typed number waits for its digits
      if (input.value.trim() === '' || !Number.isFinite(value))
        return;
      this.record[name] = value;
    }
    this.changed({ shape: true });
  }

  onDrag(event) {
    if (!this.pointer)
      return;
    const dx = event.clientX - this.pointer.x;
    const dy = event.clientY - this.pointer.y;
    this.pointer.x = event.clientX;
    this.pointer.y = event.clientY;
    // 1 degree a pixel; right drag zooms, down comes closer
    if (this.pointer.button === 0) {
      this.view.yaw += dx * this.shapes.keys.degreesPerPixel;
      this.view.pitch += dy * this.shapes.keys.degreesPerPixel;
    } else if (this.pointer.button === 2) {
      this.view.distance -= dy * this.shapes.keys.zoomPerPixel;
    }
    this.changed();
  }

  onKey(event) {
    const target = event.target;
    if (event.ctrlKey || event.metaKey || event.altKey)
      return;
    if (target instanceof HTMLInputElement && target.type !== 'checkbox')
      return;
    if (target instanceof HTMLSelectElement)
      return;
    // what a key does is the viewer's key table's, through the wasm
    const action = this.shapes.keys.action(event.key);
    if (!action)
      return;
    event.preventDefault();
    const shapeKey = this.shapeKey(action);
    if (shapeKey !== null) {
      if (shapeKey)
        this.changed({ shape: true });
      return;
    }
    const view = this.view;
    switch (action) {
    case 'texture': view.showTexture = !view.showTexture; break;
    case 'draw-mode': view.drawMode = (view.drawMode + 1) % 3; break;
    case 'path': view.showPath = !view.showPath; break;
    case 'torus': view.showTorus = !view.showTorus; break;
    case 'reset-camera': this.resetCamera(); break;
    case 'help': this.showHelp = !this.showHelp; break;
    case 'save-picture': this.download('png'); break;
    case 'save-mesh': this.download('3mf'); this.download('glb'); break;
    case 'commands': this.showCommands(); break;
    default: return;
    }
    this.changed();
  }

  // The actions that change the shape, as the desktop viewer's (controls/ShapeKeys, through the
  // wasm): true when the record changed, false for one that changes nothing here, null for any
  // other action. The steps start from the values the shape used, as the desktop's do.
  shapeKey(action) {
    const record = this.record;
    const kind = record.kind;
    const keys = this.shapes.keys;
    const used = this.knotShape?.used.kind === kind ? this.knotShape.used : record;
    const tubeStep = { 'fewer-sectors': ['sectors', -1], 'more-sectors': ['sectors', 1], 'fewer-sides': ['sides', -1],
      'more-sides': ['sides', 1], 'thinner-tube': ['tube', -1], 'thicker-tube': ['tube', 1] };
    if (action in tubeStep) {
      // the torus has no tube to step
      if (kind === 'torus')
        return false;
      const [name, direction] = tubeStep[action];
      // a radius as the decimal it stands for (0.16, not the float's 0.1599999964...), for the address
      const stepped = keys[name](used[name], direction);
      record[name] = name === 'tube' ? Number(stepped.toPrecision(7)) : stepped;
      return true;
    }
    switch (action) {
    case 'shading':
    case 'tube-mode':
      if (kind === 'torus')
        return false;
      if (action === 'shading')
        record.smooth = !used.smooth;
      else
        record.tubeMode = used.tubeMode === 1 ? 0 : 1;
      return true;
    case 'next-value':
      if (kind === 'knot') {
        record.leaves = keys.nextLeaves(record.leaves);
        return true;
      }
      if (kind === 'torus-knot') {
        [record.p, record.q] = keys.nextTorusKnot(used.p, used.q);
        return true;
      }
      // a curve has no count of its own to step
      return false;
    case 'next-shape': {
      const next = keys.nextKind(kind, Boolean(this.curve));
      this.record = this.shapes.defaults(next);
      return true;
    }
    default:
      return null;
    }
  }

  resetCamera() {
    const fresh = defaultView(this.shapes);
    for (const name of ['yaw', 'pitch', 'distance'])
      this.view[name] = fresh[name];
  }

  // Key C: the tools' command lines for the shown shape and view, to copy.
  showCommands() {
    const shape = this.record.kind === 'torus' ? this.torusShape : this.knotShape;
    const box = byId('commands');
    box.hidden = false;
    box.textContent = shape.commands(this.view, this.renderer.canvas.width, this.renderer.canvas.height,
      this.view.showTexture && this.textureLoaded).join('\n');
  }

  async takeCurveFile(file) {
    let text;
    try {
      text = await file.text();
    } catch (error) {
      this.showMessage(`${file.name}: cannot be read: ${error.message}`);
      return;
    }
    this.curve = { text, name: file.name };
    if (this.record.kind !== 'curve')
      this.record = this.shapes.defaults('curve');
    this.changed({ shape: true });
  }

  async download(format) {
    const base = this.record.kind;
    if (format === 'png') {
      const blob = await pictureWithText(this.renderer.canvas, () => this.drawFrame(),
        { lines: this.lines ?? [], backed: this.inUse ?? [], hint: this.hint });
      saveBytes(blob, `${base}.png`, 'image/png');
      return;
    }
    const shape = this.record.kind === 'torus' ? this.torusShape : this.knotShape;
    const file = shape.write(format);
    if (file.error) {
      this.showMessage(`cannot write the ${format} file: ${file.error}`);
      return;
    }
    const types = { glb: 'model/gltf-binary', stl: 'model/stl', obj: 'model/obj', '3mf': 'model/3mf' };
    saveBytes(file.bytes, `${base}.${format}`, types[format]);
  }
}

// The grid image is fetched the first time the texture is shown.
function loadTexture(page) {
  if (page.textureRequested)
    return;
  page.textureRequested = true;
  const image = new Image();
  image.onload = () => {
    page.renderer.setTexture(image);
    page.textureLoaded = true;
    page.requestFrame();
  };
  image.onerror = () => page.showMessage('the texture grid4096x512.png cannot be loaded; the knot stays untextured');
  image.src = 'grid4096x512.png';
}

// The module's settings that instantiate the wasm compiled early, or compiled here from its
// bytes when that failed: streaming compilation insists on the type application/wasm, which
// not every static host gives. None without WebAssembly, for the glue to say so.
async function compiledShapes(early) {
  if (typeof WebAssembly !== 'object')
    return {};
  const compiled = (await early) ?? await WebAssembly.compile(await (await fetch('knot.wasm')).arrayBuffer());
  return {
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled),
        (error) => fail(`the page cannot start: ${error.message ?? error}`));
      return {};
    },
  };
}

function fail(message) {
  document.body.dataset.state = 'failed';
  const box = byId('message');
  box.hidden = false;
  box.textContent = message;
}

async function main() {
  try {
    // what index.html began early, if it could
    const early = window.knotStart ?? {};
    const renderer = new SceneRenderer(byId('scene'), early.gl ?? undefined);
    const shapes = await loadShapes(await compiledShapes(early.wasm));
    const page = new KnotPage(shapes, renderer);
    window.knotPage = page;
    page.start();
    if (page.view.showTexture)
      loadTexture(page);
  } catch (error) {
    fail(`the page cannot start: ${error.message ?? error}`);
  }
}

main();
