/*
 * Runs a test body in a forked child whose folder can be filled and emptied on demand. The child
 * moves the folder's content aside, tries to mount a tmpfs there, copies the content back and
 * passes the body a fill function; the answer returns through a pipe. The mount, the size limit
 * and the signal setting stay in the child. After a mounted run the parent finds the folder empty,
 * because the tmpfs goes with the child.
 */
#include "tests/support/FullDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace testing_support {

namespace {

bool WriteProc(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// A tmpfs over `dir` in a mount namespace of this process; false where that is not allowed.
bool MountSmallFileSystem(const std::string& dir) {
    // Read before unshare: in a new user namespace the ids read as the overflow id until they are
    // mapped.
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid == 0) {
        if (unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // The kernel lets an unprivileged process write gid_map only once setgroups is denied.
        WriteProc("/proc/self/setgroups", "deny");
        if (!WriteProc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return false;
    }
    // Makes mounts private first, so that the tmpfs does not propagate back to the parent's
    // namespace.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=4m") == 0;
}

}  // namespace

std::string InFullDisk(const std::string& dir, const FullDiskBody& body) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
        close(fds[0]);
        namespace fs = std::filesystem;
        // What is in the folder comes along onto the small file system.
        const std::string keep = dir + ".keep";
        std::error_code ec;
        fs::remove_all(keep, ec);
        fs::rename(dir, keep, ec);
        fs::create_directories(dir, ec);
        const bool mounted = MountSmallFileSystem(dir);
        for (const auto& e : fs::directory_iterator(keep, ec))
            fs::copy(e.path(), dir + "/" + e.path().filename().string(), fs::copy_options::recursive, ec);
        fs::remove_all(keep, ec);
        // Passing the size limit raises SIGXFSZ, which kills by default; ignored, it lets the
        // write fail with EFBIG.
        signal(SIGXFSZ, SIG_IGN);
        const std::string filler = dir + "/filler";
        std::function<void(bool)> fill = [&](bool full) {
            if (mounted) {
                if (!full) {
                    std::remove(filler.c_str());
                    return;
                }
                // Flushing each block brings the lack of room out as a stream error, which ends
                // the loop. The filler then holds the space until fill(false) removes it.
                std::ofstream out(filler, std::ios::binary);
                std::vector<char> block(4096, 'x');
                while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) out.flush();
                return;
            }
            // No file system of our own: no file may grow, in this process and its children.
            rlimit lim{};
            getrlimit(RLIMIT_FSIZE, &lim);
            // Only the soft limit moves, so it can be raised again without privilege.
            lim.rlim_cur = full ? 1 : lim.rlim_max;
            setrlimit(RLIMIT_FSIZE, &lim);
        };
        std::string result = body(dir, fill);
        fill(false);
        if (write(fds[1], result.data(), result.size()) < 0) _exit(3);
        close(fds[1]);
        // Skips the exit handlers and stdio buffers inherited from the test process.
        _exit(0);
    }
    // While the parent held this end open, the read loop below would not see end of file.
    close(fds[1]);
    std::string out;
    char buf[512];
    // Drained before waitpid: a child blocked on a full pipe would not exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child did not finish: " + std::to_string(status);
    return out;
}

}  // namespace testing_support
