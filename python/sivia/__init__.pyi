from os import PathLike
from typing import Any, Callable, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

Data = Union[str, PathLike, npt.ArrayLike, Any]  # a CSV path, N×4 rows, or a DataFrame

class Result:
    names: list[str]
    boxes: npt.NDArray[np.float64]  # (n, d, 2): lower and upper bounds
    inside: npt.NDArray[np.bool_]  # (n,)
    hull: dict[str, Tuple[float, float]]
    counts: dict[str, int]
    complete: bool
    stopped_by: Optional[str]  # "max-boxes", "timeout", "interrupted", or None
    ranges: Optional[dict[str, dict[str, Tuple[float, float]]]]
    seconds: float
    engine: str
    data: npt.NDArray[np.float64]  # (N, 4)
    model: Optional[str]
    epsilon: float
    def to_json(self) -> str: ...
    def band(self) -> npt.NDArray[np.float64]: ...  # (slices, 4): t_lo, t_hi, y_lo, y_hi
    def plot_data(self, ax: Any = ...) -> Any: ...
    def plot(self, ax: Any = ..., x: Optional[str] = ..., y: Optional[str] = ...) -> Any: ...

def pave(
    model: Optional[str] = ...,
    data: Optional[Data] = ...,
    params: Optional[Mapping[str, Tuple[float, float]]] = ...,
    epsilon: float = ...,
    engine: str = ...,
    outliers: int = ...,
    time_pieces: int = ...,
    threads: Optional[int] = ...,
    max_boxes: Optional[int] = ...,
    timeout: Optional[float] = ...,
    ranges: bool = ...,
    progress: Union[None, bool, str, Callable[[int], Any]] = ...,
) -> Result: ...
def read_data(path: Union[str, PathLike]) -> npt.NDArray[np.float64]: ...
def builtin_data() -> npt.NDArray[np.float64]: ...
