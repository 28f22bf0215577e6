# Tests that are about one platform only, each with its reason: this file is the one place
# that says which. Everything else runs on Linux and on Windows alike.
#
# Whole sources that use what the other system lacks are not built there. Single cases, named
# by GoogleTest filter patterns, are built on both; on Linux CTest reports them as not run
# ("Disabled", labelled "linux-only" or "windows-only"), under Wine the program leaves them out.

# ---- Linux only -------------------------------------------------------------------------------

# The module's wheel on Linux: presses of buttons 4 and 5 are the wheel, and `listen` rewrites
# wheel sequences to them. Windows binds Tk's own <MouseWheel> instead.
foreach(wheel_case WheelUpAsButton4 WheelDownAsButton5 ModifiedWheel AnyButtonBindingGetsTheWheel
                   WheelButtonReleaseKeepsItsButton)
  zib_only_on(linux zib_listen_tests "Events/ListenInput.*/${wheel_case}"
    "the wheel as presses of buttons 4 and 5 belongs to X11")
endforeach()
zib_only_on(linux zib_listen_tests "Listen.WheelBoundTwice*"
  "the wheel as presses of buttons 4 and 5 belongs to X11")
# The reported size minus 2 and the wall clock as the busy wait's clock are Linux's.
zib_only_on(linux zib_pool_tests "PoolLinux.*"
  "the reported size minus 2 and the wall clock are Linux's")
# The bridge's X error handler: Xlib errors exist on X11 only.
zib_only_on(linux zib_text_tests "TextAndButtons.AnXErrorFailsTheCallThatCausedItAndTheProgramGoesOn"
  "the X error handler: X errors exist on X11 only")

# Message boxes as Tk's own windows, answered through their widgets: on Windows Tk shows the
# system's own boxes instead (dialog_native_test_windows.cpp).
zib_only_on(linux zib_dialog_tests "Types/DialogMessage.*" "Tk draws message boxes itself on X11 only")
zib_only_on(linux zib_dialog_tests "DialogTest.TimersFireWhileAMessageBoxWaits"
  "Tk draws message boxes itself on X11 only")

# `sing` starts the command-line player `play` of SoX on Linux; tested with a stand-in player
# script, FIFOs as gates and /proc for its streams.
set(ZIB_LINUX_ONLY_SOUND_TEST_SOURCES sound_player_test_posix.cpp)
# The installed module built into a program of a user's own with the host's compiler and
# pkg-config; the Windows build's install is tried by its own consumer program.
set(ZIB_LINUX_ONLY_CONSUMER_TEST ON)
# Other programs run through posix_spawn for the tests that only Linux has (the consumer above,
# the Debian packages, the README's paths): the cross-platform tests start children through
# ChildProcess instead. Those tests build programs before they run them, on an X server of
# their own.
set(ZIB_LINUX_ONLY_TEST_SUPPORT_SOURCES support/process_posix.cpp support/private_screen_posix.cpp
    support/screen_watch_posix.cpp)
# A learner's programs closed in every state, watched through the X server: the moment to close
# one is read from its window's pixels (ScreenWatch), which the Windows test support lacks. The
# same close paths run on both systems in the module's own tests (WindowClosed*).
set(ZIB_LINUX_ONLY_CLOSING_TEST ON)
# The grader's window check: the socket it hands the program is a POSIX stream socket, and the
# grader runs programs on Linux only.
set(ZIB_LINUX_ONLY_GRADING_TEST_SOURCES grading_window_check_test_posix.cpp)
# Saving where the system refuses: its reasons (errno texts) and the file-size limit
# (setrlimit, SIGXFSZ) are POSIX ones.
set(ZIB_LINUX_ONLY_SAVE_TEST_SOURCES save_file_posix_test.cpp)
# The log as a FIFO, a link to /dev/zero or /dev/null, on a full tmpfs, its POSIX access
# rights kept by the replacement, a link to nowhere holding a kept log's name, and a directory
# made read-only by a bind mount: POSIX file kinds and rights and Linux mounts.
set(BLOKWERK_LINUX_ONLY_LOG_TEST_SOURCES sonderdateien_test.cpp logdatei_absturz_test_posix.cpp
    spiellog_test_posix.cpp)
# The score list refusing a FIFO, a device and /proc/self/mem, writing into /dev/full, and naming
# in JSON a kept log whose name holds quotes, control characters and bytes that are no UTF-8,
# which Windows does not allow in a file name.
set(BLOKWERK_LINUX_ONLY_BESTENLISTE_TEST_SOURCES fehler_test_posix.cpp prozess_test_posix.cpp
    json_test_posix.cpp)
# The score list's games compared with what the build machine's Python reads from the same log:
# a Windows program under Wine cannot start the host's Python.
zib_only_on(linux blokwerk_bestenliste_tests "Bestenliste.GleicheSpieleWiePythonsEigenerLeser"
  "compared with the build machine's Python, which a Windows program cannot start")

# ---- Windows only -----------------------------------------------------------------------------

# The reported size minus 4, the process clock of the busy wait, the wheel as Tk's own
# <MouseWheel>, `sing` through PlaySound.
zib_only_on(windows zib_pool_tests "PoolWindows.*" "the reported size minus 4 and the process clock are Windows'")
zib_only_on(windows zib_listen_tests "ListenWindows.*" "the wheel as Tk's own <MouseWheel> is Windows'")
# Message boxes are the system's own dialogs on Windows, Tk's own windows elsewhere.
set(ZIB_WINDOWS_ONLY_DIALOG_TEST_SOURCES dialog_native_test_windows.cpp)
set(ZIB_WINDOWS_ONLY_SOUND_TEST_SOURCES sound_playsound_test_windows.cpp)
