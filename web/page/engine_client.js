// The page's side of the engine's worker. Calls are answered in order; a
// paving asked while the worker is still busy replaces the worker (a
// worker cannot be interrupted), with a spare one loaded beforehand so
// that the newer paving starts at once. Answers of a replaced worker are
// never seen.
export class EngineClient {
  constructor(url) {
    this.url = url;
    this.worker = this.spawn();
    this.spare = this.spawn();
    this.next = 1;
    this.pending = new Map();
    this.replaced = 0;
  }

  spawn() {
    const worker = new Worker(this.url, { type: 'module' });
    worker.onmessage = (event) => this.answer(worker, event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      this.fail(worker, `the engine could not start: ${event.message ?? 'no WebAssembly?'}`);
    };
    return worker;
  }

  answer(worker, data) {
    const call = this.pending.get(data.id);
    if (!call || call.worker !== worker) return;
    this.pending.delete(data.id);
    if (data.fatal && worker === this.worker) this.replace();
    call.resolve(data);
  }

  // The spare takes the place of the worker, which is stopped; what was
  // asked of it resolves to { dropped: true }.
  replace() {
    const old = this.worker;
    for (const [id, call] of this.pending)
      if (call.worker === old) {
        this.pending.delete(id);
        call.resolve({ dropped: true });
      }
    old.terminate();
    this.worker = this.spare;
    this.spare = this.spawn();
    this.replaced += 1;
  }

  fail(worker, error) {
    for (const [id, call] of this.pending)
      if (call.worker === worker) {
        this.pending.delete(id);
        call.resolve({ error });
      }
  }

  busy() {
    for (const call of this.pending.values()) if (call.worker === this.worker) return true;
    return false;
  }

  call(kind, message = {}) {
    const id = this.next++;
    return new Promise((resolve) => {
      this.pending.set(id, { worker: this.worker, resolve });
      this.worker.postMessage({ ...message, kind, id });
    });
  }

  // A paving: what the older calls were waiting for is dropped (they
  // resolve to { dropped: true }) when the worker had to be replaced.
  pave(state, extra) {
    if (this.busy()) this.replace();
    return this.call('pave', { state, ...extra });
  }
}
