// The outputs in shared folders and on odd destinations, on POSIX: links planted by
// another user, the run's own descriptors, a destination that is the input or the
// other output, the pair's lock, signals, long names, read-only files and the
// flushes.  What needs another user or a folder mode runs as root (as CI does).
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cases.hpp"
#include "tests/file_layouts.hpp"
#include "tests/texts.hpp"

namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::message;
using namespace std::chrono_literals;

const std::string finished = message(texts::finished);
const std::string cannot_convert = message(texts::cannot_convert);
const std::string same_file = message(texts::same_file);
const std::string create_failed = message(texts::create_failed);
const std::string system_create_failed = message(texts::system_create_failed);
const std::string boot_create_failed = message(texts::boot_create_failed);
const std::string system_write_failed = message(texts::system_write_failed);
const std::string system_read_failed = message(texts::system_open_failed);
const std::string boot_read_failed = message(texts::boot_open_failed);
const std::string read_open_failed = message(texts::open_failed);
const std::string name_a_bmp = message(texts::name_a_bmp_output);

constexpr uid_t nobody = 65534;

Bytes sheet()
{
    test::BmpRecipe recipe;
    recipe.pixel = [](int x, int y) { return (x * 3 + y * 5) % 7 == 0 ? 0U : 1U; };
    return make_bmp(recipe);
}

Bytes picture()
{
    test::BmpRecipe recipe;
    recipe.width = 264;
    recipe.height = 115;
    recipe.bit_count = 4;
    recipe.pixel = [](int x, int y) { return static_cast<unsigned>(x + y) % 16U; };
    return make_bmp(recipe);
}

bool is_root()
{
    return geteuid() == 0;
}

// The names of the temporary files left in `dir`.
std::vector<std::string> temporaries(const fs::path& dir)
{
    std::vector<std::string> left;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 7 && name[0] == '.' && name[name.size() - 7] == '.') {
            left.push_back(name);
        }
    }
    return left;
}

// Waits for a started run, killing it should it last beyond `limit` (a run that
// waits for ever); how long it took beside what it printed.
std::pair<test::RunResult, std::chrono::steady_clock::duration> finish_within(const test::Started& started,
                                                                              std::chrono::seconds limit)
{
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        while (!done && std::chrono::steady_clock::now() - start < limit) {
            std::this_thread::sleep_for(20ms);
        }
        if (!done) {
            kill(static_cast<pid_t>(started.process), SIGKILL);
        }
    });
    test::RunResult r = test::finish(started);
    const auto took = std::chrono::steady_clock::now() - start;
    done = true;
    watchdog.join();
    return {r, took};
}

// A folder lock held by this process as another run would hold it.
class HeldLock {
public:
    HeldLock(const fs::path& dir, int how) : folder_(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_EQ(flock(folder_, how), 0);
    }
    ~HeldLock() { close(folder_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int folder_;
};

class OutputSafety : public testing::Test {
protected:
    test::TempDir dir;

    test::RunResult run(const std::string& program, const std::vector<std::string>& args)
    {
        return test::run(program, args, dir.path());
    }
    // A run of `program` in `cwd` as the user nobody.
    static test::RunResult run_as_nobody(const std::string& program, const std::vector<std::string>& args,
                                         const fs::path& cwd)
    {
        std::vector<std::string> all{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program};
        all.insert(all.end(), args.begin(), args.end());
        return test::run("/usr/bin/setpriv", all, cwd);
    }
    // A folder the user nobody owns, with `mode`, beside the test's own.
    fs::path folder_of_nobody(const std::string& name, fs::perms mode) const
    {
        fs::permissions(dir.path(), fs::perms(0755));
        const fs::path folder = dir / name;
        fs::create_directory(folder);
        EXPECT_EQ(chown(folder.c_str(), nobody, nobody), 0);
        fs::permissions(folder, mode);
        return folder;
    }
    // The host's icon files from a run of bmp2icn, for icn2bmp to read.
    void put_icon_files()
    {
        test::write_file(dir / "sheet.bmp", sheet());
        ASSERT_EQ(run(BMP2ICN, {"sheet.bmp"}).output, finished);
    }
};

// What the system's own protections are set to here; the rules must hold whatever they say.
std::string protections()
{
    std::string said;
    for (const char* name : {"protected_symlinks", "protected_fifos"}) {
        const fs::path setting = fs::path("/proc/sys/fs") / name;
        const Bytes value = fs::exists(setting) ? test::read_file(setting) : Bytes{'?', '\n'};
        said += std::string(name) + "=" + std::string(value.begin(), value.end() - 1) + " ";
    }
    return said;
}

// Another user's attacks on a user (root, as CI runs) working in a shared sticky
// folder: each run ends at once in a refusal, and every file is as it was.
struct Attack {
    std::string name;
    std::string program;
    std::vector<std::string> args;
    // Plants, in `shared` (mode 1777) as the user nobody, beside the user's `home` (0700).
    std::function<void(const fs::path& shared, const fs::path& home)> plant;
    std::string said;
};

void PrintTo(const Attack& attack, std::ostream* os)
{
    *os << attack.name;
}

// Makes `at` a FIFO, in place of what is there, or a link to `to`, of the user nobody.
void plant_fifo(const fs::path& at)
{
    fs::remove(at);
    ASSERT_EQ(mkfifo(at.c_str(), 0666), 0);
    ASSERT_EQ(chown(at.c_str(), nobody, nobody), 0);
}
void plant_link(const fs::path& to, const fs::path& at)
{
    fs::create_symlink(to, at);
    ASSERT_EQ(lchown(at.c_str(), nobody, nobody), 0);
}

const std::vector<Attack> attacks{
    {"FifoAtTheSystemIconFile",
     BMP2ICN,
     {"sheet.bmp"},
     [](const fs::path& shared, const fs::path&) { plant_fifo(shared / "qel_sys2.icn"); },
     system_create_failed},
    {"FifoAtTheBootIconFile",
     BMP2ICN,
     {"sheet.bmp"},
     [](const fs::path& shared, const fs::path&) { plant_fifo(shared / "qel_sys5.ic2"); },
     boot_create_failed},
    {"FifoAtTheLogoFile",
     BMP2LGO,
     {"picture.bmp"},
     [](const fs::path& shared, const fs::path&) { plant_fifo(shared / "qel_sys4.lgo"); },
     create_failed},
    {"FifoAtThePictureToDraw",
     LGO2BMP,
     {"drawn.bmp"},
     [](const fs::path& shared, const fs::path&) { plant_fifo(shared / "drawn.bmp"); },
     create_failed},
    {"FifoAtAHostFileRead",
     ICN2BMP,
     {"drawn.bmp"},
     [](const fs::path& shared, const fs::path&) { plant_fifo(shared / "qel_sys5.ic2"); },
     boot_read_failed + cannot_convert},
    {"FifoAtTheLogoFileRead",
     LGO2BMP,
     {"drawn.bmp"},
     [](const fs::path& shared, const fs::path&) { plant_fifo(shared / "qel_sys4.lgo"); },
     read_open_failed + cannot_convert},
    {"LinkToAPrivateFileAtAHostFileRead",
     ICN2BMP,
     {"drawn.bmp"},
     [](const fs::path& shared, const fs::path& home) {
         fs::remove(shared / "qel_sys2.icn");
         plant_link(home / "secret.txt", shared / "qel_sys2.icn");
     },
     system_read_failed + cannot_convert},
    {"LinkToAPrivateFolderOnTheWay",
     LGO2BMP,
     {"pics/mine.bmp"},
     [](const fs::path& shared, const fs::path& home) { plant_link(home, shared / "pics"); },
     create_failed},
    {"LinkOnTheWayThroughTheUsersOwnLink",
     LGO2BMP,
     {"../home/into-shared/pics/mine.bmp"},
     [](const fs::path& shared, const fs::path& home) {
         fs::create_symlink(shared, home / "into-shared");
         plant_link(home, shared / "pics");
     },
     create_failed},
    {"LinkOnTheWayOfAHostFileRead",
     ICN2BMP,
     {"drawn.bmp"},
     [](const fs::path& shared, const fs::path& home) {
         fs::create_directory(home / "icons");
         fs::rename(shared / "qel_sys2.icn", home / "icons" / "qel_sys2.icn");
         plant_link(home / "icons", shared / "to-icons");
         fs::create_symlink("to-icons/qel_sys2.icn", shared / "qel_sys2.icn");  // the user's own link
     },
     system_read_failed + cannot_convert},
};

class SharedFolder : public testing::TestWithParam<Attack> {};

TEST_P(SharedFolder, AnotherUsersPlantIsRefusedAtOnceAndNothingIsTouched)
{
    if (!is_root()) {
        GTEST_SKIP() << "planting as another user needs root";
    }
    SCOPED_TRACE(protections());
    const Attack& attack = GetParam();
    const test::TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path shared = dir / "shared";
    const fs::path home = dir / "home";
    fs::create_directories(shared);
    fs::create_directories(home);
    fs::permissions(shared, fs::perms(01777));
    fs::permissions(home, fs::perms(0700));
    test::write_file(home / "secret.txt", Bytes(40000, 0x5E));
    fs::permissions(home / "secret.txt", fs::perms(0600));
    test::write_file(home / "mine.bmp", picture());
    test::write_file(shared / "sheet.bmp", sheet());
    test::write_file(shared / "picture.bmp", picture());
    ASSERT_EQ(test::run(BMP2ICN, {"sheet.bmp"}, shared).output, finished);
    ASSERT_EQ(test::run(BMP2LGO, {"picture.bmp"}, shared).output, finished);
    attack.plant(shared, home);
    const test::Listing shared_before = test::listing(shared);
    const test::Listing home_before = test::listing(home);

    const auto [r, took] = finish_within(test::start(attack.program, attack.args, shared), 5s);
    EXPECT_LT(took, 5s) << "the run waited";
    EXPECT_EQ(r.output, attack.said);
    test::expect_unchanged(shared, shared_before);
    test::expect_unchanged(home, home_before);
}

INSTANTIATE_TEST_SUITE_P(Attacks, SharedFolder, testing::ValuesIn(attacks), test::case_name);

// What the user makes for themselves still works as a shell's redirection would: their
// own FIFO waits for its reader, and gets the bytes.
TEST(SharedFolderOwnFifo, IsWrittenOnceItsReaderComes)
{
    const test::TempDir dir;
    test::write_file(dir / "picture.bmp", picture());
    ASSERT_EQ(test::run(BMP2LGO, {"picture.bmp"}, dir.path()).output, finished);
    ASSERT_EQ(test::run(LGO2BMP, {"drawn.bmp"}, dir.path()).output, finished);
    const Bytes drawn = test::read_file(dir / "drawn.bmp");
    ASSERT_EQ(mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);
    const test::Started started = test::start(LGO2BMP, {"pipe.bmp"}, dir.path());
    std::this_thread::sleep_for(200ms);  // the run waits at the FIFO for a reader
    Bytes got;
    std::thread reader([&] { got = test::read_file(dir / "pipe.bmp"); });
    const auto [r, took] = finish_within(started, 5s);
    reader.join();
    EXPECT_EQ(r.output, finished);
    EXPECT_EQ(got, drawn);
}

// A drawing the run cannot read, to tell whether it is a picture, is not replaced.
TEST(SharedFolderGuard, FileThatCannotBeReadIsNotReplaced)
{
    if (!is_root()) {
        GTEST_SKIP() << "a run as another user needs root";
    }
    const test::TempDir dir;
    fs::permissions(dir.path(), fs::perms(0777));
    test::write_file(dir / "picture.bmp", picture());
    ASSERT_EQ(test::run(BMP2LGO, {"picture.bmp"}, dir.path()).output, finished);
    test::write_file(dir / "mine.bmp", picture());
    ASSERT_EQ(chown((dir / "mine.bmp").c_str(), nobody, nobody), 0);
    fs::permissions(dir / "mine.bmp", fs::perms(0200));
    const test::Listing before = test::listing(dir.path());
    const test::RunResult r =
        test::run("/usr/bin/setpriv",
                  {"--reuid=nobody", "--regid=nogroup", "--clear-groups", LGO2BMP, "--force", "mine.bmp"}, dir.path());
    EXPECT_EQ(r.output, name_a_bmp + cannot_convert);
    EXPECT_NE(r.errors.find("mine.bmp: an existing file that cannot be read"), std::string::npos) << r.errors;
    test::expect_unchanged(dir.path(), before);
}

// Another user keeps renaming over the name a run writes, in a folder anyone may
// write to and that is not sticky (so links there are followed), a link to a name
// not there and a link to a file of the user's own, and makes a link to that file
// come and go at the name not there: the run writes what it looked at (a new file
// where the link led to nothing) or refuses; the user's files are never written, a
// drawing, a text or a host file alike.
TEST(SharedFolderRace, NameSwappedAfterTheLookNeverReachesTheUsersFiles)
{
    if (!is_root()) {
        GTEST_SKIP() << "swapping names as another user needs root";
    }
    const test::TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const fs::path shared = dir / "shared";
    const fs::path home = dir / "home";
    fs::create_directories(shared);
    fs::create_directories(home);
    fs::permissions(shared, fs::perms(0777));
    fs::permissions(home, fs::perms(0700));
    test::write_file(shared / "sheet.bmp", sheet());
    ASSERT_EQ(test::run(BMP2ICN, {"sheet.bmp"}, shared).output, finished);
    const std::vector<std::pair<fs::path, Bytes>> victims{
        {home / "drawing.bmp", picture()},
        {home / "notes.txt", Bytes{'m', 'i', 'n', 'e', '\n'}},
        {home / "qel_sys4.lgo", test::random_logo(5)},
    };
    for (const auto& [path, bytes] : victims) {
        test::write_file(path, bytes);
    }

    int written = 0;
    int refused = 0;
    int changed = 0;
    for (const auto& [victim, bytes] : victims) {
        SCOPED_TRACE(victim.filename().string());
        // One swaps over out.bmp, the other makes the name out.bmp may lead to come and go.
        const auto swap = [&](const std::string& name, const std::string& first) {
            return test::start("/usr/bin/setpriv",
                               {"--reuid=nobody", "--regid=nogroup", "--clear-groups", NAME_SWAPPER, "20",
                                shared.string(), name, first, victim.string()},
                               shared);
        };
        const std::array<test::Started, 2> swappers{swap("out.bmp", "gone.bmp"), swap("gone.bmp", "-")};
        for (int i = 0; i < 150; ++i) {
            const test::RunResult r = test::run(ICN2BMP, {"out.bmp"}, shared);
            // Written; refused by the guard (what the link led to when looked at); or the
            // name changed before the picture took its place.
            EXPECT_TRUE(r.output == finished || r.output == name_a_bmp + cannot_convert || r.output == create_failed)
                << r.output;
            (r.output == finished ? written : refused) += 1;
            changed += r.output == create_failed ? 1 : 0;
            // What a run made where a link led to nothing: gone again, for the next run to find nothing there.
            if (fs::is_regular_file(fs::symlink_status(shared / "gone.bmp"))) {
                std::error_code ignored;
                fs::remove(shared / "gone.bmp", ignored);
            }
        }
        for (const test::Started& swapper : swappers) {
            kill(static_cast<pid_t>(swapper.process), SIGKILL);
            test::finish(swapper);
        }
        EXPECT_TRUE(test::read_file(victim) == bytes) << victim << " was written";
        EXPECT_EQ(temporaries(shared), std::vector<std::string>{});
        EXPECT_EQ(temporaries(home), std::vector<std::string>{});
    }
    for (const auto& [path, bytes] : victims) {
        EXPECT_TRUE(test::read_file(path) == bytes) << path << " was written";
    }
    // The race was run: some runs found the name leading to nothing and wrote, others refused.
    EXPECT_GT(written, 0);
    EXPECT_GT(refused, 0);
    RecordProperty("changed_after_the_look", changed);
}

// Point by point, each run's messages and what it leaves.

TEST_F(OutputSafety, LinkPlantedInASharedFolderByAnotherUserIsNotFollowed)
{
    if (!is_root()) {
        GTEST_SKIP() << "planting a link as another user needs root";
    }
    const fs::path shared = dir / "shared";
    const fs::path home = dir / "home";
    fs::create_directories(shared);
    fs::create_directories(home);
    fs::permissions(shared, fs::perms(01777));
    test::write_file(home / "notes.txt", Bytes{'m', 'i', 'n', 'e'});
    test::write_file(shared / "picture.bmp", picture());
    test::write_file(shared / "sheet.bmp", sheet());
    fs::create_symlink(home / "notes.txt", shared / "qel_sys4.lgo");
    fs::create_symlink(home / "new.ic2", shared / "qel_sys5.ic2");  // dangling: would make a file in home
    ASSERT_EQ(lchown((shared / "qel_sys4.lgo").c_str(), nobody, nobody), 0);
    ASSERT_EQ(lchown((shared / "qel_sys5.ic2").c_str(), nobody, nobody), 0);

    EXPECT_EQ(test::run(BMP2LGO, {"picture.bmp"}, shared).output, create_failed);
    EXPECT_EQ(test::read_file(home / "notes.txt"), (Bytes{'m', 'i', 'n', 'e'}));
    EXPECT_EQ(test::run(BMP2ICN, {"sheet.bmp"}, shared).output, boot_create_failed);
    EXPECT_FALSE(fs::exists(home / "new.ic2"));

    // A file of another user there is not replaced either; a link of the user's own is followed.
    fs::remove(shared / "qel_sys4.lgo");
    test::write_file(shared / "qel_sys4.lgo", Bytes{1, 2, 3});
    ASSERT_EQ(chown((shared / "qel_sys4.lgo").c_str(), nobody, nobody), 0);
    EXPECT_EQ(test::run(BMP2LGO, {"picture.bmp"}, shared).output, create_failed);
    EXPECT_EQ(test::read_file(shared / "qel_sys4.lgo"), (Bytes{1, 2, 3}));
    fs::remove(shared / "qel_sys5.ic2");
    fs::create_symlink(home / "new.ic2", shared / "qel_sys5.ic2");
    EXPECT_EQ(test::run(BMP2ICN, {"sheet.bmp"}, shared).output, finished);
    EXPECT_TRUE(fs::is_regular_file(home / "new.ic2"));
}

TEST_F(OutputSafety, OpenDescriptorIsWrittenInPlace)
{
    test::write_file(dir / "picture.bmp", picture());
    ASSERT_EQ(run(BMP2LGO, {"picture.bmp"}).output, finished);
    ASSERT_EQ(run(LGO2BMP, {"logo.bmp"}).output, finished);
    const Bytes logo = test::read_file(dir / "logo.bmp");
    const std::string logo_text(logo.begin(), logo.end());
    for (const std::string destination : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(destination);
        test::write_file(dir / "build.log", Bytes{'o', 'l', 'd', '\n'});
        const test::RunResult r =
            run("/bin/sh", {"-c", "\"$0\" \"$1\" >> build.log; echo $? >> build.log", LGO2BMP, destination});
        const Bytes log = test::read_file(dir / "build.log");
        EXPECT_EQ(std::string(log.begin(), log.end()), "old\n" + logo_text + finished + "0\n");
    }
    // Another descriptor, opened to append by the shell.
    test::write_file(dir / "build.log", Bytes{'o', 'l', 'd', '\n'});
    EXPECT_EQ(run("/bin/sh", {"-c", "\"$0\" /dev/fd/3 3>> build.log", LGO2BMP}).output, finished);
    const Bytes log = test::read_file(dir / "build.log");
    EXPECT_EQ(std::string(log.begin(), log.end()), "old\n" + logo_text);

    // A pipe on standard output.
    put_icon_files();
    ASSERT_EQ(run(ICN2BMP, {"sheet_back.bmp"}).output, finished);
    const Bytes drawn = test::read_file(dir / "sheet_back.bmp");
    EXPECT_EQ(run(ICN2BMP, {"/dev/stdout"}).output, std::string(drawn.begin(), drawn.end()) + finished);
}

TEST_F(OutputSafety, OutputThatIsTheInputThroughALinkIsRefused)
{
    test::write_file(dir / "sheet.bmp", sheet());
    test::write_file(dir / "picture.bmp", picture());
    fs::create_symlink("sheet.bmp", dir / "qel_sys5.ic2");
    fs::create_hard_link(dir / "picture.bmp", dir / "qel_sys4.lgo");
    const test::Listing before = test::listing(dir.path());
    EXPECT_EQ(run(BMP2ICN, {"sheet.bmp"}).output, same_file + cannot_convert);
    EXPECT_EQ(run(BMP2LGO, {"picture.bmp"}).output, same_file + cannot_convert);
    test::expect_unchanged(dir.path(), before);
}

TEST_F(OutputSafety, BothOutputsLeadingToOneFileAreNeitherWritten)
{
    test::write_file(dir / "sheet.bmp", sheet());
    const std::string both = system_create_failed + boot_create_failed;
    // Through a link to a file there, a link to a file not there yet, and a hard link.
    fs::create_symlink("qel_sys2.icn", dir / "qel_sys5.ic2");
    EXPECT_EQ(run(BMP2ICN, {"sheet.bmp"}).output, both);
    EXPECT_FALSE(fs::exists(dir / "qel_sys2.icn"));
    test::write_file(dir / "qel_sys2.icn", Bytes(100, 0x11));
    const test::Listing before = test::listing(dir.path());
    EXPECT_EQ(run(BMP2ICN, {"sheet.bmp"}).output, both);
    test::expect_unchanged(dir.path(), before);
    fs::remove(dir / "qel_sys5.ic2");
    fs::create_hard_link(dir / "qel_sys2.icn", dir / "qel_sys5.ic2");
    EXPECT_EQ(run(BMP2ICN, {"sheet.bmp"}).output, both);
    EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), Bytes(100, 0x11));
}

TEST_F(OutputSafety, SignalsNeitherEndARunSilentlyNorLeaveTemporaryFiles)
{
    test::write_file(dir / "sheet.bmp", sheet());
    ASSERT_EQ(run(BMP2ICN, {"sheet.bmp"}).output, finished);
    const Bytes boot = test::read_file(dir / "qel_sys5.ic2");
    fs::remove(dir / "qel_sys5.ic2");

    // A FIFO whose reader leaves: a write failure, the other file still put in place.
    fs::rename(dir / "qel_sys2.icn", dir / "system.old");
    ASSERT_EQ(mkfifo((dir / "qel_sys2.icn").c_str(), 0600), 0);
    const int reader = open((dir / "qel_sys2.icn").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);
    const test::Started started = test::start(BMP2ICN, {"sheet.bmp"}, dir.path());
    std::this_thread::sleep_for(300ms);
    close(reader);
    const test::RunResult r = test::finish(started);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, system_write_failed);
    EXPECT_EQ(test::read_file(dir / "qel_sys5.ic2"), boot);
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});

    // A closed standard output: no message reaches it, and the run still ends well.
    test::write_file(dir / "picture.bmp", picture());
    const test::RunResult closed =
        run("/bin/bash", {"-c", "(sleep 0.2; exec \"$0\" picture.bmp) | true; echo \"${PIPESTATUS[0]}\"", BMP2LGO});
    EXPECT_EQ(closed.output, "0\n");

    // A run held at the FIFO (no reader) with the boot-icon file staged, ended by each signal.
    fs::remove(dir / "qel_sys2.icn");
    fs::rename(dir / "system.old", dir / "qel_sys2.icn");
    fs::remove(dir / "qel_sys5.ic2");
    ASSERT_EQ(mkfifo((dir / "qel_sys5.ic2").c_str(), 0600), 0);
    fs::rename(dir / "qel_sys2.icn", dir / "system.old");
    test::write_file(dir / "qel_sys2.icn", Bytes(5, 0x22));
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const test::Started held = test::start(BMP2ICN, {"sheet.bmp"}, dir.path());
        std::this_thread::sleep_for(200ms);
        kill(static_cast<pid_t>(held.process), signal);
        const test::RunResult ended = test::finish(held);
        EXPECT_EQ(ended.status, -1);  // ended by the signal
        EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
        EXPECT_EQ(test::read_file(dir / "qel_sys2.icn"), Bytes(5, 0x22));
    }

    // Killed at random moments: each file is the old one or the whole new one, and no
    // temporary file stays.
    fs::remove(dir / "qel_sys5.ic2");
    const Bytes system = test::read_file(dir / "system.old");
    std::mt19937 random(20);
    for (int i = 0; i < 30; ++i) {
        test::write_file(dir / "qel_sys2.icn", Bytes(5, 0x22));
        const test::Started running = test::start(BMP2ICN, {"sheet.bmp"}, dir.path());
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(static_cast<pid_t>(running.process), SIGTERM);
        test::finish(running);
        EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
        const Bytes now = test::read_file(dir / "qel_sys2.icn");
        EXPECT_TRUE(now == Bytes(5, 0x22) || now == system);
    }
}

TEST_F(OutputSafety, PairIsNeverPutInPlaceWithoutItsLock)
{
    if (!is_root()) {
        GTEST_SKIP() << "a folder run as another user needs root";
    }
    // Written to but not read: the lock cannot be taken.
    const fs::path inputs = folder_of_nobody("inputs", fs::perms(0755));
    test::write_file(inputs / "sheet.bmp", sheet());
    test::write_file(inputs / "picture.bmp", picture());
    const fs::path blind = folder_of_nobody("blind", fs::perms(0300));
    EXPECT_EQ(run_as_nobody(BMP2ICN, {"../inputs/sheet.bmp"}, blind).output, system_create_failed + boot_create_failed);
    // One file needs no lock.
    EXPECT_EQ(run_as_nobody(BMP2LGO, {"../inputs/picture.bmp"}, blind).output, finished);
    fs::permissions(blind, fs::perms(0755));
    EXPECT_FALSE(fs::exists(blind / "qel_sys2.icn"));
    EXPECT_FALSE(fs::exists(blind / "qel_sys5.ic2"));
    EXPECT_TRUE(fs::exists(blind / "qel_sys4.lgo"));
}

TEST_F(OutputSafety, LockHeldByAnotherIsWaitedForTenSecondsAtMost)
{
    test::write_file(dir / "sheet.bmp", sheet());
    test::write_file(dir / "picture.bmp", picture());
    const HeldLock held(dir.path(), LOCK_SH);
    // One file needs no lock: at once.
    const auto [one, at_once] = finish_within(test::start(BMP2LGO, {"picture.bmp"}, dir.path()), 5s);
    EXPECT_EQ(one.output, finished);
    EXPECT_LT(at_once, 5s);

    const auto [r, waited] = finish_within(test::start(BMP2ICN, {"sheet.bmp"}, dir.path()), 20s);
    EXPECT_EQ(r.output, system_create_failed + boot_create_failed);
    EXPECT_GE(waited, 10s);
    EXPECT_LT(waited, 15s);
    EXPECT_FALSE(fs::exists(dir / "qel_sys2.icn"));
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
}

TEST_F(OutputSafety, PairIsReadUnderTheSharedLock)
{
    put_icon_files();
    const HeldLock held(dir.path(), LOCK_EX);  // a bmp2icn run putting its pair in place
    const auto [r, waited] = finish_within(test::start(ICN2BMP, {"out.bmp"}, dir.path()), 20s);
    EXPECT_EQ(r.output, system_read_failed + boot_read_failed + cannot_convert);
    EXPECT_LT(waited, 15s);
    EXPECT_FALSE(fs::exists(dir / "out.bmp"));
}

TEST_F(OutputSafety, LongestNameTheSystemTakesIsWritten)
{
    put_icon_files();
    const std::string name = std::string(251, 'n') + ".bmp";  // 255 bytes, the most a name has
    EXPECT_EQ(run(ICN2BMP, {name}).output, finished);
    EXPECT_TRUE(fs::is_regular_file(dir / name));
    EXPECT_EQ(run(ICN2BMP, {"--force", name}).output, finished);  // and replaced
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{});
}

TEST_F(OutputSafety, ReadOnlyDestinationIsLeftAsItIs)
{
    if (!is_root()) {
        GTEST_SKIP() << "a run as another user needs root";
    }
    const fs::path folder = folder_of_nobody("mine", fs::perms(0755));
    test::write_file(folder / "picture.bmp", picture());
    test::write_file(folder / "qel_sys4.lgo", Bytes(7, 0x33));
    ASSERT_EQ(chown((folder / "qel_sys4.lgo").c_str(), nobody, nobody), 0);
    fs::permissions(folder / "qel_sys4.lgo", fs::perms(0444));
    const test::Listing before = test::listing(folder);
    EXPECT_EQ(run_as_nobody(BMP2LGO, {"picture.bmp"}, folder).output, create_failed);
    test::expect_unchanged(folder, before);
    EXPECT_EQ(fs::status(folder / "qel_sys4.lgo").permissions(), fs::perms(0444));
}

// The bytes reach the device before the renames, and their folder, once, after them.
TEST_F(OutputSafety, FilesAndFolderAreFlushedAroundTheRename)
{
    if (std::string(STRACE).empty()) {
        GTEST_SKIP() << "no strace to watch the calls";
    }
    test::write_file(dir / "sheet.bmp", sheet());
    // A leak check cannot run under a tracer: a sanitizer build would end on it.
    const test::RunResult r =
        run(STRACE, {"-E", "ASAN_OPTIONS=detect_leaks=0", "-e", "trace=fdatasync,fsync,renameat,renameat2,rename", "-o",
                     "trace.txt", BMP2ICN, "sheet.bmp"});
    ASSERT_EQ(r.output, finished);
    const Bytes trace_bytes = test::read_file(dir / "trace.txt");
    const std::string trace(trace_bytes.begin(), trace_bytes.end());
    std::vector<std::string> calls;
    for (std::size_t at = 0; at < trace.size();) {
        const std::size_t end = trace.find('\n', at);
        const std::string line = trace.substr(at, end - at);
        const std::string call = line.substr(0, line.find('('));
        calls.push_back(call == "renameat2" ? "renameat" : call);
        at = end == std::string::npos ? trace.size() : end + 1;
    }
    calls.pop_back();  // "+++ exited with 0 +++"
    const std::vector<std::string> want{"fdatasync", "fdatasync", "renameat", "renameat", "fsync"};
    EXPECT_EQ(calls, want) << trace;
}

}  // namespace
