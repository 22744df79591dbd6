// The saver as a user runs it, beside its floor: the built program with
// "/s" and the floor program (floor_saver.cpp: the same picture moved by the
// same steps with one shared-memory put a frame) run at the same time, each
// on an Xvfb of its own, at 1920x1080 and 7680x4320, with the default
// pictures and with a 1024x1024 and a 2048x1536 picture of 24 bits. Running both at once
// lets both see the same load on a shared machine. Counted for each: the
// CPU of the program and of its X server (percent of one core, from the
// scheduler's account over the measured seconds), and the program's peak
// resident memory. The ratios are ours over the floor's: "client_x_floor"
// the programs alone, "server_x_floor" their servers, "x_floor" program and
// server together, "MiB_x_floor" the peak memory. Beside them, on a third
// Xvfb, XScreenSaver's pacman hack (`-root`) as the peer for memory:
// "pacman_MiB" is its peak, "MiB_x_pacman" ours over it. The run takes
// QUIRLO_BENCH_SECONDS seconds (5 unless set), after one second for the
// start; it needs Xvfb. QUIRLO_BENCH_PROGRAM may name another build.
//
// The start of both is measured too: from the fork of the program to the
// moment an X client polling the screen's top-left corner (where both show
// their picture first) sees a pixel that is not black, on a server whose
// root is black; the median of several starts.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

int MeasuredSeconds()
{
    const char* set = std::getenv("QUIRLO_BENCH_SECONDS");
    const int seconds = set ? std::atoi(set) : 0;
    return seconds > 0 ? seconds : 5;
}

// The program measured: the one built beside the benchmark, or another
// build of it that QUIRLO_BENCH_PROGRAM names (to set two versions side by side).
std::string OurProgram()
{
    const char* other = std::getenv("QUIRLO_BENCH_PROGRAM");
    return other && *other ? other : QUIRLO_PROGRAM;
}

// A child process with its environment; ended (SIGTERM) when it goes.
class Child {
public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1)
    {
        m_pid = fork();
        if (m_pid != 0) return;
        for (const std::string& setting : env)
            putenv(const_cast<char*>(setting.c_str()));
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        if (keepFd != 3 && keepFd >= 0) dup2(keepFd, 3);
        std::vector<char*> args;
        for (const std::string& word : argv)
            args.push_back(const_cast<char*>(word.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ~Child()
    {
        if (m_pid <= 0) return;
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }

private:
    pid_t m_pid = -1;
};

// Nanoseconds the process has run on a processor, every thread counted:
// the scheduler's own account, finer than the clock ticks of its times.
double CpuNanoseconds(pid_t pid)
{
    double total = 0;
    std::error_code failure;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", failure)) {
        std::ifstream in(task.path() / "schedstat");
        double onCpu = 0;
        if (in >> onCpu) total += onCpu;
    }
    return total;
}

double PeakMiB(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// An Xvfb of the size; its display name, empty when it did not start.
struct Server {
    std::unique_ptr<Child> process;
    std::string display;
};

Server StartServer(int width, int height, bool bBlackRoot = false)
{
    int fds[2];
    Server server;
    if (pipe(fds) != 0) return server;
    std::vector<std::string> argv{
        "Xvfb", "-displayfd", "3", "-nolisten",
        "tcp",  "-screen",    "0", std::to_string(width) + "x" + std::to_string(height) + "x24"};
    if (bBlackRoot) argv.push_back("-br");
    server.process = std::make_unique<Child>(argv, std::vector<std::string>{}, fds[1]);
    close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    char number[16] = {};
    if (poll(&ready, 1, 10000) > 0 && read(fds[0], number, sizeof number - 1) > 0)
        server.display.assign(1, ':').append(number, std::strcspn(number, "\n"));
    close(fds[0]);
    return server;
}

struct Figures {
    double clientPercent = 0;
    double serverPercent = 0;
    double peakMiB = 0;
    bool ok = false;
};

// A program running on its own server, measured over the same seconds as the others.
class Measured {
public:
    Measured(const Server& server, const std::vector<std::string>& argv, const std::string& configHome)
        : m_server(server),
          m_program(argv, {"DISPLAY=" + server.display, "XDG_CONFIG_HOME=" + configHome, "GDK_SCALE=1"})
    {
    }
    bool Running() const { return m_program.Running(); }
    void Begin()
    {
        m_clientBefore = CpuNanoseconds(m_program.Pid());
        m_serverBefore = CpuNanoseconds(m_server.process->Pid());
    }
    Figures End(double spentNanoseconds) const
    {
        Figures figures;
        figures.clientPercent = 100.0 * (CpuNanoseconds(m_program.Pid()) - m_clientBefore) / spentNanoseconds;
        figures.serverPercent = 100.0 * (CpuNanoseconds(m_server.process->Pid()) - m_serverBefore) / spentNanoseconds;
        figures.peakMiB = PeakMiB(m_program.Pid());
        figures.ok = m_program.Running();
        return figures;
    }

private:
    const Server& m_server;
    Child m_program;
    double m_clientBefore = 0;
    double m_serverBefore = 0;
};

double Ratio(double ours, double floor)
{
    return ours / std::max(floor, 1e-9);
}

void Put(std::vector<char>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 24-bit BMP of the size, a smooth gradient.
void WriteBigPicture(const std::string& path, int width, int height)
{
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) / 4 * 4;
    std::vector<char> bytes = {'B', 'M'};
    Put(bytes, 54 + stride * static_cast<std::uint32_t>(height), 4);
    Put(bytes, 0, 4);
    Put(bytes, 54, 4);
    for (std::uint32_t field : {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)})
        Put(bytes, field, 4);
    Put(bytes, 1, 2);
    Put(bytes, 24, 2);
    for (std::uint32_t field : {0u, stride * static_cast<std::uint32_t>(height), 0u, 0u, 0u, 0u})
        Put(bytes, field, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bytes.push_back(static_cast<char>(x * 255 / width));
            bytes.push_back(static_cast<char>(y * 255 / height));
            bytes.push_back(static_cast<char>((x + y) & 0xFF));
        }
        bytes.resize(bytes.size() + (stride - static_cast<std::uint32_t>(width) * 3));
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A settings folder: empty for the default pictures, or naming one picture for every heading.
std::string SettingsFolder(const fs::path& scratch, const std::string& picture)
{
    const fs::path folder = scratch / (picture.empty() ? "default" : "big");
    fs::create_directories(folder / "quirlo");
    if (!picture.empty())
        std::ofstream(folder / "quirlo/quirlo.INI") << "[Quirlo2]\nPixSE=" << picture << "\nPixNE=" << picture
                                                    << "\nPixNW=" << picture << "\nPixSW=" << picture << "\n";
    return folder.string();
}

constexpr const char* kPacman = "/usr/libexec/xscreensaver/pacman";

// A picture width of 0 stands for the default pictures.
void SaverBesideFloor(benchmark::State& state, int width, int height, int pictureWidth, int pictureHeight)
{
    const fs::path scratch = fs::temp_directory_path() / ("quirlo-run-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    std::string picture = QUIRLO_DEFAULT_PICTURE;
    std::string settings = SettingsFolder(scratch, "");
    if (pictureWidth > 0) {
        picture = (scratch / "big.bmp").string();
        WriteBigPicture(picture, pictureWidth, pictureHeight);
        settings = SettingsFolder(scratch, picture);
    }
    for (auto _ : state) {
        Server oursServer = StartServer(width, height), floorServer = StartServer(width, height);
        Server pacmanServer = StartServer(width, height);
        if (oursServer.display.empty() || floorServer.display.empty() || pacmanServer.display.empty()) {
            state.SkipWithError("Xvfb did not start");
            break;
        }
        Measured oursRun(oursServer, {OurProgram(), "/s"}, settings);
        Measured floorRun(floorServer, {QUIRLO_FLOOR_PROGRAM, picture}, settings);
        Measured pacmanRun(pacmanServer, {kPacman, "-root"}, settings);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        oursRun.Begin();
        floorRun.Begin();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(MeasuredSeconds()));
        const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
        const Figures ours = oursRun.End(spent.count()), floor = floorRun.End(spent.count());
        const Figures pacman = pacmanRun.End(spent.count());
        if (!ours.ok || !floor.ok) {
            state.SkipWithError(!ours.ok ? "the saver ended early" : "the floor ended early");
            break;
        }
        if (!pacman.ok) {
            state.SkipWithError("pacman did not run (Debian package xscreensaver-data-extra)");
            break;
        }
        state.SetIterationTime(MeasuredSeconds());
        state.counters["ours_client_%"] = ours.clientPercent;
        state.counters["ours_server_%"] = ours.serverPercent;
        state.counters["floor_client_%"] = floor.clientPercent;
        state.counters["floor_server_%"] = floor.serverPercent;
        state.counters["client_x_floor"] = Ratio(ours.clientPercent, floor.clientPercent);
        state.counters["server_x_floor"] = Ratio(ours.serverPercent, floor.serverPercent);
        state.counters["x_floor"] =
            Ratio(ours.clientPercent + ours.serverPercent, floor.clientPercent + floor.serverPercent);
        state.counters["ours_MiB"] = ours.peakMiB;
        state.counters["floor_MiB"] = floor.peakMiB;
        state.counters["MiB_x_floor"] = Ratio(ours.peakMiB, floor.peakMiB);
        state.counters["pacman_MiB"] = pacman.peakMiB;
        state.counters["MiB_x_pacman"] = Ratio(ours.peakMiB, pacman.peakMiB);
    }
    fs::remove_all(scratch);
}

constexpr int kCornerSize = 256;  // holds the first place of both pictures
constexpr int kStartRuns = 15;

// Whether the screen's top-left corner shows anything but black.
bool CornerInked(Display* display)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, kCornerSize, kCornerSize, AllPlanes, ZPixmap);
    if (!image) return false;
    bool inked = false;
    for (int y = 0; y < kCornerSize && !inked; ++y)
        for (int x = 0; x < kCornerSize && !inked; ++x)
            inked = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
    XDestroyImage(image);
    return inked;
}

// Polls until the corner is (or is no longer) inked; false after 5 seconds.
bool AwaitCorner(Display* display, bool bInked)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (CornerInked(display) != bInked) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Milliseconds from the fork to the picture on the screen; negative when
// it did not show.
double MillisecondsToPicture(Display* observer, const std::vector<std::string>& argv,
                             const std::vector<std::string>& env)
{
    if (!AwaitCorner(observer, false)) return -1;  // the last program's windows are gone
    const auto start = std::chrono::steady_clock::now();
    Child program(argv, env);
    if (!AwaitCorner(observer, true)) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void StartBesideFloor(benchmark::State& state)
{
    const fs::path scratch = fs::temp_directory_path() / ("quirlo-start-bench-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    const std::string settings = SettingsFolder(scratch, "");
    for (auto _ : state) {
        Server server = StartServer(1920, 1080, true);
        Display* observer = server.display.empty() ? nullptr : XOpenDisplay(server.display.c_str());
        if (!observer) {
            state.SkipWithError("Xvfb did not start");
            break;
        }
        const std::vector<std::string> env{"DISPLAY=" + server.display, "XDG_CONFIG_HOME=" + settings, "GDK_SCALE=1"};
        std::vector<double> ours, floor;
        for (int run = 0; run < kStartRuns; ++run) {
            ours.push_back(MillisecondsToPicture(observer, {OurProgram(), "/s"}, env));
            floor.push_back(MillisecondsToPicture(observer, {QUIRLO_FLOOR_PROGRAM, QUIRLO_DEFAULT_PICTURE}, env));
        }
        XCloseDisplay(observer);
        if (*std::min_element(ours.begin(), ours.end()) < 0 || *std::min_element(floor.begin(), floor.end()) < 0) {
            state.SkipWithError("a picture did not show");
            break;
        }
        state.SetIterationTime((Median(ours) + Median(floor)) / 1000.0);
        state.counters["ours_ms"] = Median(ours);
        state.counters["floor_ms"] = Median(floor);
        state.counters["ours_min_ms"] = *std::min_element(ours.begin(), ours.end());
        state.counters["floor_min_ms"] = *std::min_element(floor.begin(), floor.end());
        state.counters["x_floor"] = Median(ours) / std::max(Median(floor), 1e-9);
    }
    fs::remove_all(scratch);
}

}  // namespace

BENCHMARK(StartBesideFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SaverBesideFloor, Default1080, 1920, 1080, 0, 0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SaverBesideFloor, Big24Bit1080, 1920, 1080, 2048, 1536)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SaverBesideFloor, Square24Bit1080, 1920, 1080, 1024, 1024)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SaverBesideFloor, Default4320, 7680, 4320, 0, 0)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SaverBesideFloor, Big24Bit4320, 7680, 4320, 2048, 1536)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(SaverBesideFloor, Square24Bit4320, 7680, 4320, 1024, 1024)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
