// Looks at and closes a window on the X display, as a user would:
//   x11_window_probe pixel WINDOW X Y      prints the colour at (X, Y) as 0xBBGGRR
//   x11_window_probe count WINDOW COLOUR   prints how many pixels are 0xBBGGRR
//   x11_window_probe shot WINDOW FILE      writes the window's picture as a PPM
//   x11_window_probe close WINDOW          asks the window to close, as its
//                                          frame's close button would
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply{nullptr, &std::free};

    // Depth 24 in 32-bit pixels, little-endian: B, G, R, unused.
    std::uint32_t At(int x, int y) const {
        const std::uint8_t* p = xcb_get_image_data(reply.get()) + (static_cast<std::size_t>(y) * width + x) * 4;
        return static_cast<std::uint32_t>(p[2]) | (p[1] << 8) | (p[0] << 16);
    }
};

Picture Grab(xcb_connection_t* c, xcb_window_t w) {
    Picture picture;
    auto* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (geometry == nullptr) return picture;
    picture.width = geometry->width;
    picture.height = geometry->height;
    std::free(geometry);
    picture.reply.reset(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, static_cast<std::uint16_t>(picture.width),
                      static_cast<std::uint16_t>(picture.height), ~0u),
        nullptr));
    return picture;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

int Usage() {
    std::fprintf(stderr, "usage: x11_window_probe pixel WINDOW X Y | count WINDOW COLOUR | shot WINDOW FILE | close WINDOW\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "x11_window_probe: cannot open the display\n");
        return 1;
    }
    int status = 0;
    if (command == "pixel" && argc == 5) {
        const Picture picture = Grab(c, window);
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        if (!picture.reply || x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
            status = 1;
        } else {
            std::printf("0x%06X\n", picture.At(x, y));
        }
    } else if (command == "count" && argc == 4) {
        const Picture picture = Grab(c, window);
        const auto colour = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 16));
        long count = 0;
        for (int y = 0; y < picture.height && picture.reply; ++y)
            for (int x = 0; x < picture.width; ++x) count += picture.At(x, y) == colour;
        if (!picture.reply) status = 1;
        else std::printf("%ld\n", count);
    } else if (command == "shot" && argc == 4) {
        const Picture picture = Grab(c, window);
        std::FILE* out = picture.reply ? std::fopen(argv[3], "wb") : nullptr;
        if (out == nullptr) {
            status = 1;
        } else {
            std::fprintf(out, "P6\n%d %d\n255\n", picture.width, picture.height);
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) {
                    const std::uint32_t v = picture.At(x, y);
                    const unsigned char rgb[3] = {static_cast<unsigned char>(v & 0xFF),
                                                  static_cast<unsigned char>((v >> 8) & 0xFF),
                                                  static_cast<unsigned char>((v >> 16) & 0xFF)};
                    std::fwrite(rgb, 1, 3, out);
                }
            status = std::fclose(out) == 0 ? 0 : 1;
        }
    } else if (command == "close" && argc == 3) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = Atom(c, "WM_PROTOCOLS");
        event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        // A round trip: the server has handled the event before we hang up,
        // or a disconnect right after the flush can lose it.
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    } else {
        status = Usage();
    }
    xcb_disconnect(c);
    return status;
}
