// A stand-in encoder for what real ffmpeg cannot be made to print on cue: a stamp cut
// across two reads, a zero byte, a long silence, an encoder that ignores "q".
//
// Each argument is one step, run in order:
//   out:<text>     write text to stdout (escapes \r \n \0 \\ \xHH) and flush
//   err:<text>     the same on stderr
//   sleep:<ms>     pause
//   wait-q:<ms>    wait up to ms for "q" on stdin; when it comes, go on with the next step
//   exit:<code>    end with that status
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>

static std::string unescape(const char *s)
{
    std::string out;
    for (; *s; ++s) {
        if (*s != '\\' || !s[1]) {
            out += *s;
            continue;
        }
        ++s;
        switch (*s) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case '0': out += '\0'; break;
        case 'x': {
            const char hex[3] = {s[1], s[1] ? s[2] : '\0', '\0'};
            out += char(std::strtol(hex, nullptr, 16));
            s += 2;
            break;
        }
        default: out += *s;
        }
    }
    return out;
}

static void waitForQ(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return;
        pollfd pfd{STDIN_FILENO, POLLIN, 0};
        if (poll(&pfd, 1, int(left)) <= 0)
            return;
        char c = 0;
        if (read(STDIN_FILENO, &c, 1) <= 0 || c == 'q')
            return;
    }
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *step = argv[i];
        const char *arg = std::strchr(step, ':');
        arg = arg ? arg + 1 : "";
        if (!std::strncmp(step, "out:", 4) || !std::strncmp(step, "err:", 4)) {
            const std::string text = unescape(arg);
            FILE *stream = step[0] == 'o' ? stdout : stderr;
            std::fwrite(text.data(), 1, text.size(), stream);
            std::fflush(stream);
        } else if (!std::strncmp(step, "sleep:", 6)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(arg)));
        } else if (!std::strncmp(step, "wait-q:", 7)) {
            waitForQ(std::atoi(arg));
        } else if (!std::strncmp(step, "exit:", 5)) {
            return std::atoi(arg);
        }
    }
    return 0;
}
