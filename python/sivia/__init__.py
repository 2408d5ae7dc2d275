"""Bounded-error parameter estimation by interval analysis.

``sivia.pave()`` paves a parameter box: the boxes it keeps hold every
parameter vector that explains every measurement (with the proven engines),
some of them proven to (``inside``). The same engines, and the same bits,
as ``sivia-cli``.
"""

import os as _os

import numpy as _np

from . import _sivia

__all__ = ["pave", "read_data", "builtin_data", "Result"]


def read_data(path):
    """The measurements of a CSV file as sivia-cli --data reads them: an
    N×4 array of t_lo, t_hi, y_lo, y_hi."""
    return _sivia.read_data(_os.fspath(path))


def builtin_data():
    """The built-in table of ten measurements, N×4."""
    return _sivia.builtin_data()


_COLUMNS = ("t_lo", "t_hi", "y_lo", "y_hi")


def _rows(data):
    if data is None:
        return None
    if isinstance(data, (str, bytes, _os.PathLike)):
        return read_data(data)
    columns = getattr(data, "columns", None)
    if columns is not None:  # a DataFrame: its columns by name
        missing = [c for c in _COLUMNS if c not in list(columns)]
        if missing:
            raise ValueError("data: no column " + ", ".join(missing))
        data = data[list(_COLUMNS)].to_numpy()
    array = _np.asarray(data, dtype=float)
    if array.ndim != 2 or array.shape[1] != 4:
        raise ValueError("data: an N×4 array of t_lo, t_hi, y_lo, y_hi")
    return array


class Result:
    """What a paving kept: ``boxes`` (n, d, 2), ``inside`` (n,), ``hull``,
    ``counts``, ``complete``, ``stopped_by``, ``ranges``, ``seconds``."""

    def __init__(self, native):
        self.names = list(native["names"])
        self.boxes = native["boxes"]
        self.inside = native["inside"]
        self.hull = {n: tuple(b) for n, b in zip(self.names, native["hull"])}
        self.counts = dict(native["counts"])
        self.stopped_by = native["stopped_by"] or None
        self.complete = self.stopped_by is None
        self.seconds = native["seconds"]
        self.engine = native["engine"]
        self.model = native["model"]
        self.data = native["data"]  # the measurements paved, N×4
        self.epsilon = native["epsilon"]
        self._marks = native["_marks"]
        self._P = [tuple(c) for c in native["_P"]]
        self._rigorous = native["_rigorous"]
        ranges = native["ranges"]
        self.ranges = None if ranges is None else {
            n: {"min": tuple(r[0]), "max": tuple(r[1])} for n, r in zip(self.names, ranges)}

    def to_json(self):
        """The document ``sivia-cli --json`` gives for the same request, as
        text: the same boxes, ``P``, counts and ranges, bound for bound in
        hex floats. It has no ``"size"`` or ``"picture"``, since nothing was
        drawn; its ``"seconds"`` and the report's time are this paving's."""
        ranges = None if self.ranges is None else [
            (self.ranges[n]["min"], self.ranges[n]["max"]) for n in self.names]
        return _sivia.document(self.epsilon, self._rigorous, self.model, self.names, self.boxes, self.inside,
                               self._marks, self._P, self.counts,
                               self.stopped_by, ranges, self.seconds)

    def band(self):
        """The outputs the boxes predict over the measurements' times, in
        slices: rows of t_lo, t_hi, y_lo, y_hi (proven enclosures)."""
        return _sivia.band(self.model, self.names, self.boxes, self.data)

    def __repr__(self):
        return "<sivia.Result {} boxes ({} inside), hull {}>".format(
            len(self.boxes), int(self.inside.sum()), self.hull)

    def plot(self, ax=None, x=None, y=None):
        """The boxes on a Matplotlib axes: proven inside green, undetermined
        yellow, with labelled axes. Returns the axes."""
        import matplotlib.pyplot as plt
        from matplotlib.collections import PatchCollection
        from matplotlib.patches import Rectangle
        if ax is None:
            ax = plt.gca()
        i = self.names.index(x) if x is not None else 0
        j = self.names.index(y) if y is not None else min(1, len(self.names) - 1)
        rects = [Rectangle((b[i][0], b[j][0]), b[i][1] - b[i][0], b[j][1] - b[j][0]) for b in self.boxes]
        colours = ["green" if inside else "yellow" for inside in self.inside]
        ax.add_collection(PatchCollection(rects, facecolor=colours, edgecolor="black", linewidth=0.3))
        if len(self.boxes):
            ax.set_xlim(self.boxes[:, i, 0].min(), self.boxes[:, i, 1].max())
            ax.set_ylim(self.boxes[:, j, 0].min(), self.boxes[:, j, 1].max())
        ax.set_facecolor("white")
        ax.set_xlabel(self.names[i])
        ax.set_ylabel(self.names[j])
        return ax


    def plot_data(self, ax=None):
        """The measurements as boxes of times and outputs, and the band of
        outputs the kept boxes predict over the measurements' times.
        Returns the axes."""
        import matplotlib.pyplot as plt
        from matplotlib.collections import PatchCollection
        from matplotlib.patches import Rectangle
        if ax is None:
            ax = plt.gca()
        band = self.band() if len(self.boxes) else _np.empty((0, 4))
        if len(band):
            t = _np.ravel(band[:, :2])
            ax.fill_between(t, _np.repeat(band[:, 2], 2), _np.repeat(band[:, 3], 2),
                            color="tab:blue", alpha=0.3, linewidth=0, label="predicted")
        rects = [Rectangle((r[0], r[2]), r[1] - r[0], r[3] - r[2]) for r in self.data]
        ax.add_collection(PatchCollection(rects, facecolor="none", edgecolor="black", linewidth=1))
        ax.plot(self.data[:, :2].mean(axis=1), self.data[:, 2:].mean(axis=1), "k.", label="measured")
        ax.autoscale_view()
        ax.set_xlabel("t")
        ax.set_ylabel("y")
        ax.legend(loc="best")
        return ax


def pave(model=None, data=None, params=None, epsilon=0.2, engine="estimated", outliers=0, time_pieces=16,
         threads=None, max_boxes=None, timeout=None, ranges=False, progress=None):
    """Paves the parameter box and returns a Result.

    model: None (the built-in model) or an expression in the parameters and t;
    data: None (the built-in table), a CSV path, or N×4 rows of t_lo, t_hi,
    y_lo, y_hi (array, list or DataFrame); params: {name: (lo, hi)} in order;
    engine: "estimated" or "proven" (a model is always proven); progress: a
    callable told the boxes contracted so far, about four times a second
    (what it raises stops the paving and is raised), or True for a tqdm bar.
    Bad input raises ValueError with sivia-cli's message (a table's rows
    held to what its CSV reader holds a file's to, counted from 1); Ctrl-C,
    or KeyboardInterrupt raised without a signal, stops the paving and is
    raised.
    """
    names, lows, highs = [], [], []
    for name, (lo, hi) in (params or {}).items():
        names.append(str(name))
        lows.append(float(lo))
        highs.append(float(hi))
    if threads is not None and (int(threads) != threads or threads < 1):
        raise ValueError("--threads: a whole number from 1 to {} is accepted".format(_sivia.max_threads))
    bar = None
    if progress is True or progress == "tqdm":
        from tqdm.auto import tqdm
        bar = tqdm(desc="paving", unit=" boxes")
        progress = lambda contractions: bar.update(contractions - bar.n)
    try:
        native = _sivia.pave(model, _rows(data), names, lows, highs, float(epsilon), str(engine), int(outliers),
                             int(time_pieces), int(threads) if threads is not None else 0,
                             int(max_boxes or 0), float(timeout or 0), bool(ranges), progress)
    finally:
        if bar is not None:
            bar.close()
    return Result(native)
