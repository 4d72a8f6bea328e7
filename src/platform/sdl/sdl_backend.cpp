// The SDL2 window: shows the framebuffer through the live palette, scaled by
// the largest whole factor that fits the desktop, and turns window events
// into the program's mouse and keyboard input.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/input_event.h"
#include "platform/pc_keyboard.h"
#include "platform/sdl/sdl_keys.h"

namespace kst::platform {

namespace {

// Runs the program's screen and input through one SDL2 window. open() brings up video, window,
// renderer and texture in that order, and close() releases whichever of them exist, which is why
// the failure paths of open() can call it. For output, present() maps framebuffer pixels through
// the palette into argb_, then into the texture and the window. For input, handle() turns SDL
// events into entries of feed_, and wait_for_input() lets them through to Input only while the
// program has nothing unread. force_present_ asks for a redraw even when the display itself has
// not changed.
constexpr Uint32 kWaitTimeoutMs = 50;
// Room left for the window's title bar and frame, which the usable area of
// the desktop has to hold besides the drawing area.
constexpr int kFrameAllowance = 48;
constexpr const char* kWindowTitle = "Kestrana";

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override { close(); }

    bool open() override {
        // A second call while the window exists succeeds without creating anything.
        if (window_) return true;
        // SDL reads this hint when a texture is created, so it has to be set before that. "0"
        // selects nearest-pixel scaling, which keeps the enlarged pixels sharp.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        // Recorded at once so that close() balances this initialisation even if a later step
        // fails.
        video_up_ = true;
        // The driver is known only once the video subsystem is up, so this test cannot come
        // earlier.
        if (!shows_a_window()) {
            close();
            return false;
        }
        scale_ = pick_scale();
        window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kScreenWidth * scale_, kScreenHeight * scale_, SDL_WINDOW_SHOWN);
        if (!window_) {
            close();
            return false;
        }
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Without an accelerated renderer, drawing falls back to software.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            close();
            return false;
        }
        // The texture has the unscaled framebuffer size; SDL_RenderCopy() stretches it over the
        // window.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight);
        if (!texture_) {
            close();
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE);  // the program draws its own cursor
        argb_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
        display().set_mode_flag(true);
        input().set_mouse_present(true);
        // Makes the first frame appear even if the display is not marked dirty.
        force_present_ = true;
        present();
        return true;
    }

    void wait_for_input() override {
        // Events queued earlier come first: if one gives the program something to read, SDL is not
        // asked and nothing is drawn in this call.
        if (feed_.pump(input())) return;
        present();
        SDL_Event e;
        // The timeout returns control to the caller within about 50 ms even when nothing happens.
        // Once one event has come, the rest are drained without waiting.
        if (SDL_WaitEventTimeout(&e, kWaitTimeoutMs)) {
            handle(e);
            while (SDL_PollEvent(&e)) handle(e);
        }
        feed_.pump(input());
        // An expose or restore handled just above is redrawn now, not at the next call.
        if (force_present_) present();
    }

    void present() override {
        if (!renderer_) return;
        Display& d = display();
        // Costs next to nothing when the picture is unchanged, so callers can call it freely.
        if (!d.dirty() && !force_present_) return;
        std::array<Uint32, kPaletteSize> colours{};
        for (int i = 0; i < kPaletteSize; ++i) {
            const Rgb6 c = d.palette_entry(i);
            // 6-bit components widened to 8 bits with the top bits repeated.
            const auto widen = [](std::uint8_t v) { return static_cast<Uint32>((v << 2) | (v >> 4)); };
            // Opaque alpha, then red, green and blue, as the ARGB8888 texture expects. A component
            // of 63 widens to 252 | 3 = 255, and 32 to 128 | 2 = 130.
            colours[static_cast<std::size_t>(i)] =
                0xFF000000u | widen(c.r) << 16 | widen(c.g) << 8 | widen(c.b);
        }
        const std::uint8_t* src = d.pixels();
        // Only the low four bits choose the colour, so a pixel value of 0x1F uses entry 15.
        for (std::size_t i = 0; i < argb_.size(); ++i) argb_[i] = colours[src[i] & 15];
        SDL_UpdateTexture(texture_, nullptr, argb_.data(), kScreenWidth * static_cast<int>(sizeof(Uint32)));
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
        d.clear_dirty();
        force_present_ = false;
    }

    void pause_ms(int ms) override {
        // A negative value cast to Uint32 would become a very long delay.
        if (ms <= 0) return;
        // Shows what has been drawn so far, since nothing is redrawn during the delay.
        present();
        SDL_Delay(static_cast<Uint32>(ms));
    }

    void close() override {
        // The texture belongs to the renderer and the renderer to the window, so they go in that
        // order. Clearing the pointers makes a repeated call, such as the destructor's, harmless.
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        window_ = nullptr;
        if (video_up_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_up_ = false;
        // Input still queued for the old window must not reach the program after a later open().
        feed_.clear();
    }

    bool quit_requested() override { return quit_requested_; }
    void clear_quit_request() override { quit_requested_ = false; }

private:
    // SDL falls back to drivers that draw nowhere when no display can be
    // reached; unless the user asked for one by name, that is no display.
    static bool shows_a_window() {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!driver) return false;
        const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
        return !invisible || std::getenv("SDL_VIDEODRIVER") != nullptr;
    }

    static int pick_scale() {
        SDL_Rect area{};
        // Tries the usable area, then the full display bounds, and settles for a factor of 1 if
        // neither is known.
        if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0) return 1;
        const int by_width = area.w / kScreenWidth;
        const int by_height = (area.h - kFrameAllowance) / kScreenHeight;
        // For a 640 by 480 screen on a usable area of 1920 by 1040, the width allows 3 but the
        // height only (1040 - 48) / 480 = 2, so 2 is used. A desktop that is too small still gets
        // 1.
        return std::max(1, std::min(by_width, by_height));
    }

    void move_to_window_point(int wx, int wy) {
        // At a factor of 2, window column 101 is screen column 50. Clamping holds points outside
        // the window at its edge.
        const int x = std::clamp(wx / scale_, 0, kScreenWidth - 1);
        const int y = std::clamp(wy / scale_, 0, kScreenHeight - 1);
        feed_.push(InputEvent::move(x, y));
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                quit_requested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_requested_ = true;
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    force_present_ = true;
                }
                break;
            case SDL_MOUSEMOTION:
                move_to_window_point(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                Button b;
                if (e.button.button == SDL_BUTTON_LEFT) b = Button::Left;
                else if (e.button.button == SDL_BUTTON_RIGHT) b = Button::Right;
                else break;
                // Flags, then position, then button: the program must see the click with the right
                // Shift state and at the place where it happened.
                feed_.push(InputEvent::shift(shift_flags_for_sdl_mod(static_cast<Uint16>(SDL_GetModState()))));
                move_to_window_point(e.button.x, e.button.y);
                feed_.push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::down(b) : InputEvent::up(b));
                break;
            }
            case SDL_KEYDOWN: {
                const std::uint8_t flags = shift_flags_for_sdl_mod(e.key.keysym.mod);
                // Queued before the key so that the flags are current when the program reads it. A
                // key without a scan code, such as Shift alone, still updates them.
                feed_.push(InputEvent::shift(flags));
                const KeyWord k = pc_key_for_sdl_key(e.key.keysym);
                if (k.scan != 0) feed_.push(InputEvent::key(k.scan, k.ch));
                break;
            }
            case SDL_KEYUP:
                feed_.push(InputEvent::shift(shift_flags_for_sdl_mod(e.key.keysym.mod)));
                break;
            default:
                break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // One ARGB value per framebuffer pixel, sized in open() and rewritten by each drawn frame.
    std::vector<Uint32> argb_;
    // At least 1, as move_to_window_point() divides by it.
    int scale_ = 1;
    bool video_up_ = false;
    bool force_present_ = false;
    bool quit_requested_ = false;
    InputFeed feed_;
};

}  // namespace

std::unique_ptr<Backend> make_sdl_backend() { return std::make_unique<SdlBackend>(); }

}  // namespace kst::platform
