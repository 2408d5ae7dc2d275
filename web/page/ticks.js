// Round values for the ticks of an axis: a step of 1, 2 or 5 times a power
// of ten, about `count` of them, as the desktop window draws them.
export function ticks(lo, hi, count = 6) {
  const raw = (hi - lo) / Math.max(1, count);
  const magnitude = Math.pow(10, Math.floor(Math.log10(raw)));
  let step = magnitude;
  for (const factor of [1, 2, 5, 10]) {
    step = factor * magnitude;
    if (step >= raw) break;
  }
  const values = [];
  if (!Number.isFinite(step) || !(step > 0)) return { values, step };
  for (let k = Math.ceil(lo / step); k * step <= hi && values.length < 50; k += 1) values.push(k * step);
  return { values, step };
}

// As many decimals as the step needs, and a minus sign rather than a hyphen.
export function tickLabel(value, step) {
  const decimals = Math.min(30, Math.max(0, -Math.floor(Math.log10(step) + 1e-9)));
  if (Math.abs(value) < step * 1e-6) value = 0;
  return value.toFixed(decimals).replace('-', '\u2212');
}
