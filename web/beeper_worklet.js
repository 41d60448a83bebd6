// The beeper's sound in the browser's audio thread (an AudioWorklet): the page posts the
// samples the game renders at each vertical sync, and this plays them in order.
class ZelbBeeper extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(16384); // about a third of a second
    this.read = 0;
    this.count = 0;
    this.port.onmessage = (e) => {
      const s = e.data;
      for (let i = 0; i < s.length; i++) {
        if (this.count === this.ring.length) { // too far ahead: the oldest goes
          this.read = (this.read + 1) % this.ring.length;
          this.count--;
        }
        this.ring[(this.read + this.count) % this.ring.length] = s[i];
        this.count++;
      }
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    for (let i = 0; i < out.length; i++) {
      if (this.count > 0) {
        out[i] = this.ring[this.read];
        this.read = (this.read + 1) % this.ring.length;
        this.count--;
      } else {
        out[i] = 0; // nothing came in time: silence rather than a repeat
      }
    }
    return true;
  }
}
registerProcessor('zelb-beeper', ZelbBeeper);
