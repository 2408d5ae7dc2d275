# Writes enzyme.csv: 12 rates of v = Vmax*S/(Km + S) at Vmax = 2.5, Km = 0.8,
# simulated. The substrates S run from 0.1 to 5 in equal ratios; each is
# measured with a relative error under 1% and given within 2% of what was
# measured; each rate is measured with an error under 2.5% of it plus 0.005
# and given within 5% of what was measured plus 0.01. Every bound is
# rounded outward to 4 decimals, so each row holds the true S and v.
# Deterministic: python3 gen.py > enzyme.csv gives the same file each time.
import math
import random

rng = random.Random(2024)
vmax, km = 2.5, 0.8
print("# v = Vmax*S/(Km + S) at Vmax = 2.5, Km = 0.8, simulated by gen.py:")
print("# S within 2% of its measure, v within 5% of its measure plus 0.01.")
print("S_lo,S_hi,v_lo,v_hi")
for i in range(12):
    s = 0.1 * (5 / 0.1) ** (i / 11)
    v = vmax * s / (km + s)
    s_measured = s * (1 + rng.uniform(-0.01, 0.01))
    v_measured = v * (1 + rng.uniform(-0.025, 0.025)) + rng.uniform(-0.005, 0.005)
    s_half = 0.02 * s_measured
    v_half = 0.05 * v_measured + 0.01
    down = lambda x: math.floor(x * 1e4) / 1e4
    up = lambda x: math.ceil(x * 1e4) / 1e4
    print(f"{down(s_measured - s_half):.4f},{up(s_measured + s_half):.4f},"
          f"{down(v_measured - v_half):.4f},{up(v_measured + v_half):.4f}")
