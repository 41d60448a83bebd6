// How a window should be drawn on this machine: by GL where a GPU is there to run it,
// else by the window's own surface. Header only, so zelbpic can share it too.
#pragma once
#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>

// A GPU a GL renderer could use: a render node of the kernel's graphics drivers or
// the NVIDIA driver's device. Without one, GL can only be a software rasteriser,
// which costs a core's quarter for what the window surface does at a few percent.
inline bool machine_has_gpu() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return std::filesystem::exists("/dev/nvidiactl", ec);
}

// A GL_RENDERER string that names a software rasteriser (Mesa's llvmpipe, softpipe,
// swrast): such a GL is no faster than drawing the surface ourselves.
inline bool gl_renderer_is_software(const char* name) {
    if (!name) return false;
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (std::strstr(name, soft)) return true;
    return false;
}

// The GL renderer SDL gave runs on a software rasteriser.
inline bool renderer_is_software_gl(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r, &info) != 0) return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get_string) return false;
    constexpr unsigned int gl_renderer = 0x1F01;
    return gl_renderer_is_software(reinterpret_cast<const char*>(get_string(gl_renderer)));
}

// The window surface takes 0xRRGGBB words as they are.
inline bool surface_takes_rgb(const SDL_Surface* s) {
    return s && (s->format->format == SDL_PIXELFORMAT_RGB888 ||
                 s->format->format == SDL_PIXELFORMAT_ARGB8888);
}

// The picture's place in a window of w x h at the given shape (width over height),
// centred.
inline SDL_Rect picture_place(int w, int h, double aspect) {
    SDL_Rect dst;
    if (w > h * aspect) {
        dst.h = h;
        dst.w = static_cast<int>(h * aspect + 0.5);
    } else {
        dst.w = w;
        dst.h = static_cast<int>(w / aspect + 0.5);
    }
    dst.x = (w - dst.w) / 2;
    dst.y = (h - dst.h) / 2;
    return dst;
}
