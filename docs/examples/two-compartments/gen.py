# Writes two.csv: the two compartments y1 = A*exp(-k1*t) and
# y2 = A*k1/(k2 - k1)*(exp(-k1*t) - exp(-k2*t)) at A = 10, k1 = 0.5,
# k2 = 0.15, simulated at times 0.5 to 12: the first two rows measure y1
# alone, the last three y2 alone, the others both. Each output is measured
# with a relative error under 2% and given within 5% of what was measured,
# each bound rounded outward to 5 significant digits, so each row holds the
# true outputs. Deterministic: python3 gen.py > two.csv gives the same file
# each time.
import math
import random

rng = random.Random(7)
a, k1, k2 = 10, 0.5, 0.15
times = [0.5, 1, 1.5, 2, 3, 4, 5, 6, 7, 8, 10, 12]
only_y1, only_y2 = times[:2], times[-3:]


def rounded(x, up):
    # x rounded outward (up or down) to 5 significant digits.
    scale = 10 ** (4 - math.floor(math.log10(abs(x))))
    return (math.ceil(x * scale) if up else math.floor(x * scale)) / scale


def cells(value):
    measured = value * (1 + rng.uniform(-0.02, 0.02))
    lo, hi = rounded(measured * 0.95, False), rounded(measured * 1.05, True)
    return f"{lo:.5g},{hi:.5g}"


print("# y1 = A*exp(-k1*t), y2 = A*k1/(k2 - k1)*(exp(-k1*t) - exp(-k2*t)) at")
print("# A = 10, k1 = 0.5, k2 = 0.15, simulated by gen.py: each within 5% of its measure.")
print("t,y1_lo,y1_hi,y2_lo,y2_hi")
for t in times:
    y1 = a * math.exp(-k1 * t)
    y2 = a * k1 / (k2 - k1) * (math.exp(-k1 * t) - math.exp(-k2 * t))
    print(f"{t:g},{cells(y1) if t not in only_y2 else ','},{cells(y2) if t not in only_y1 else ','}")
