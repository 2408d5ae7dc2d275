#pragma once

// World windows: what a plane shows, x from x1 to x2, y from y1 to y2.
struct View {
    double x1, x2, y1, y2;
};

// The window's two planes: the parameter plane and the data plane.
inline constexpr View parameter_plane{-2, 2, -2, 2};
inline constexpr View data_plane{-1, 30, -15, 15};

// The initial box of the built-in problem: each parameter in [-1000, 1000].
inline constexpr double initial_bound = 1000;

// The view of a hull with a margin of a twentieth of each side; a side of
// no width gets one of its own (a millionth of its place, at least 1e-6).
View WithMargin(const View& hull);
