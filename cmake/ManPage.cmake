# Writes the manual page of tillwise-cli from its --help text, so that the two never differ.
# Run as: cmake -DPROGRAM=... -DOUTPUT=... -DVERSION=... -DHOME=... -P ManPage.cmake
set(ENV{TILLWISE_HOME} "${HOME}")
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(COMMAND "${PROGRAM}" --help
  OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()

# roff: a backslash is written \e, a line may not begin with a dot or a quote, and a
# hyphen in an option is \-.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")

string(TIMESTAMP year "%Y")
file(WRITE "${OUTPUT}" ".TH TILLWISE\\-CLI 1 \"\" \"tillwise ${VERSION}\" \"User Commands\"
.SH NAME
tillwise\\-cli \\- program cash registers from scripts: send, receive, back up, set the clock
.SH SYNOPSIS
.B tillwise\\-cli
\\fICOMMAND\\fR [\\fIARGUMENTS\\fR] [\\fILINK OPTIONS\\fR]
.SH DESCRIPTION
The headless front end of the register programming utility. It works on the same
applications (.vcc containers and .VAP sets) as the desktop program, speaks to registers
over UDP (LAN and WAN) and serial lines, and serves many registers at once from a fleet file.
.SH COMMANDS AND OPTIONS
.nf
${help}.fi
.SH EXIT STATUS
0 when every register succeeded, 1 when a job or a register failed, 2 for a wrong command line.
.SH ENVIRONMENT
.TP
.B TILLWISE_HOME
The folder of the program's settings, texts and logs (default: the program's folder when it
is writable, else ~/.local/share/tillwise).
.SH SEE ALSO
.BR tillwise (1),
.BR fwload32 (1),
.BR regsim (1)
")
