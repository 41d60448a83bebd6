// The beeper's sound in the browser's audio thread (an AudioWorklet): the page posts the
// samples the game renders at each vertical sync, and this plays them in order.
class ZelbBeeper extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(16384); // about a third of a second
    this.read = 0;
    this.count = 0;
    // The samples go in and out a run at a time (at most two, where the ring wraps):
    // the audio thread wakes hundreds of times a second and copies, never loops, each time.
    this.port.onmessage = (e) => {
      const ring = this.ring, size = ring.length;
      let s = e.data;
      if (s.length > size) s = s.subarray(s.length - size);
      const over = this.count + s.length - size;
      if (over > 0) { // too far ahead: the oldest go
        this.read = (this.read + over) % size;
        this.count -= over;
      }
      const at = (this.read + this.count) % size;
      const first = Math.min(s.length, size - at);
      ring.set(s.subarray(0, first), at);
      ring.set(s.subarray(first), 0);
      this.count += s.length;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0], ring = this.ring, size = ring.length;
    const n = Math.min(out.length, this.count);
    const first = Math.min(n, size - this.read);
    out.set(ring.subarray(this.read, this.read + first));
    out.set(ring.subarray(0, n - first), first);
    out.fill(0, n); // nothing came in time: silence rather than a repeat
    this.read = (this.read + n) % size;
    this.count -= n;
    return true;
  }
}
registerProcessor('zelb-beeper', ZelbBeeper);
