# Writes swapped.csv: y = a1*exp(-k1*t) + a2*exp(-k2*t) at a1 = 5, k1 = 0.2,
# a2 = 3, k2 = 1.1, simulated at 16 times from 0 to 15: each output measured
# with an error under 0.03 and given within 0.06 of what was measured, each
# bound rounded outward to 4 decimals, so each row holds the true output.
# Deterministic: python3 gen.py > swapped.csv gives the same file each time.
import math
import random

rng = random.Random(11)
a1, k1, a2, k2 = 5, 0.2, 3, 1.1
times = [0, 0.25, 0.5, 0.75, 1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10, 12, 15]
print("# y = a1*exp(-k1*t) + a2*exp(-k2*t) at a1 = 5, k1 = 0.2, a2 = 3, k2 = 1.1,")
print("# simulated by gen.py: each output within 0.06 of its measure.")
print("t,y_lo,y_hi")
for t in times:
    y = a1 * math.exp(-k1 * t) + a2 * math.exp(-k2 * t)
    measured = y + rng.uniform(-0.03, 0.03)
    lo = math.floor((measured - 0.06) * 1e4) / 1e4
    hi = math.ceil((measured + 0.06) * 1e4) / 1e4
    print(f"{t:g},{lo:.4f},{hi:.4f}")
