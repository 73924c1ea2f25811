# Builds both platforms: build/host/ (Linux) and build/dos/ (real-mode DOS).
# `make` builds the programs, `make check` runs the host's tests (seconds),
# `make test` builds and runs every test.

BUILD := build
# `make V=1` shows the commands.
Q := $(if $(V),,@)
HOST_CXX := g++
DOS_CXX := g++

COMMON_FLAGS := -std=c++20 -Wall -Wextra -Werror -MMD -MP
HOST_FLAGS := $(COMMON_FLAGS) -O2 -g
# The C++ runtime linked in: a host program starts without resolving
# libstdc++'s symbols, a fifth of what a short copy run executed.
HOST_LDFLAGS := -static-libstdc++ -static-libgcc
# 16-bit real-mode code from the machine's own compiler: no libraries, no
# exceptions, no unwinding tables, nothing newer than an 80386.
# DOS_PLATFORM tells a header shared with the host that it builds for DOS.
DOS_FLAGS := $(COMMON_FLAGS) -DDOS_PLATFORM -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti \
	-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-pic -fno-pie \
	-fno-stack-protector -fno-threadsafe-statics -fno-delete-null-pointer-checks \
	-ffunction-sections -fdata-sections -mno-mmx -mno-sse -mpreferred-stack-boundary=2 -malign-data=abi -mregparm=3 -fomit-frame-pointer \
	-flto
# The linker's options, given through the compiler, which optimises the
# whole program at the link: 1.2 KB less in the installer, and faster.
DOS_LDFLAGS := -m elf_i386 -T platform/dos/dos.ld --gc-sections -z noexecstack --no-warn-rwx-segments --build-id=none
comma := ,

LAUNCHER_SOURCES := launcher/launcher.cpp launcher/start_program.cpp platform/run_program.cpp
SHARED_RUNTIME := platform/console.cpp platform/format.cpp platform/run_program.cpp
# The installer's building blocks, and the runtime both platforms share.
INSTALL_PARTS := install/failed_steps.cpp install/run_end.cpp install/dialogue.cpp install/screens.cpp install/drive_checks.cpp \
	install/file_checks.cpp install/copier.cpp install/diskette_steps.cpp install/config_sys.cpp install/append_line.cpp
INSTALL_SOURCES := install/main.cpp $(INSTALL_PARTS) $(SHARED_RUNTIME)
# Each DOS program adds one of platform/dos/command_words.cpp (main gets
# the tail's words) or platform/dos/no_command_words.cpp (it gets none).
DOS_RUNTIME := platform/dos/crt0.S platform/dos/interpreter/interpreter.S platform/dos/exec.S platform/dos/services.cpp \
	platform/dos/memory.cpp platform/dos/dos_unclosed_files.cpp platform/dos/break_handler.S platform/dos/same_file.cpp
HOST_RUNTIME := platform/host/programs.cpp platform/host/files.cpp platform/host/directories.cpp \
	platform/host/errors.cpp platform/host/dos_names.cpp platform/host/drives.cpp platform/host/listings.cpp \
	platform/host/resolver.cpp platform/host/beneath.cpp platform/host/gathered_writes.cpp \
	platform/host/host_console.cpp platform/host/key_sequences.cpp platform/host/signals.cpp \
	platform/host/faults.cpp platform/host/same_file.cpp

dos_objects = $(patsubst %,$(BUILD)/dos/obj/%.o,$(basename $(1)))
host_objects = $(patsubst %,$(BUILD)/host/obj/%.o,$(basename $(1)))
# The host programs again under the sanitizers (below).
SAN := $(BUILD)/sanitizers
san_objects = $(patsubst %,$(SAN)/host/obj/%.o,$(basename $(1)))

# The programs, and the stand-in module that the sample distribution's
# modules are.
PROGRAMS := $(BUILD)/host/launcher $(BUILD)/dos/LAUNCHER.EXE $(BUILD)/host/install $(BUILD)/dos/INSTALL.EXE \
	$(BUILD)/host/command $(BUILD)/host/sample/probe_module $(BUILD)/dos/sample/PROBE.EXE

.PHONY: all check test test-dos test-keyboard test-kernels diskettes demo clean check-test-tools fuzz test-sanitizers test-fuzz-corpus \
	test-random-programs fuzz-interpreter
all: $(PROGRAMS)

# ----- Compiling ------------------------------------------------------------

# What each part may include besides its own folder: the programs,
# platform/ and the sample's module see only platform/; the test runners,
# the driver of the installer's parts and the copier tool see install/
# too, the runners the tables of cases and their helpers; the small DOS
# programs (the sample's DOS half, the tests' and the tools') the DOS
# backend and the sample's text helpers.  A folder's rule holds in every
# build of it (objects_in).
OBJECT_DIRS := $(BUILD)/dos/obj $(BUILD)/host/obj $(SAN)/host/obj
objects_in = $(foreach build,$(OBJECT_DIRS),$(foreach dir,$(1),$(build)/$(dir)/%.o))
INCLUDES = -Iplatform
TEST_INCLUDES := -Itests/cases -Itests/support -Itools/terminal
$(call objects_in,tests/modules): INCLUDES = -Iplatform -Iinstall
DOS_PROBES := sample/dos tests/dos/programs tests/interpreter/programs tests/kernels/programs tools/programs
$(foreach dir,$(DOS_PROBES),$(BUILD)/dos/obj/$(dir)/%.o): INCLUDES = -Iplatform -Iplatform/dos -Isample
$(BUILD)/host/obj/tests/%.o: INCLUDES = -Iplatform -Iinstall $(TEST_INCLUDES)
$(BUILD)/host/obj/tests/host/host_names_test.o $(BUILD)/host/obj/tests/host/stale_listings_test.o: \
	INCLUDES = -Iplatform -Iplatform/host $(TEST_INCLUDES)
$(BUILD)/host/obj/tools/%.o: INCLUDES = -Itools/terminal
$(BUILD)/host/obj/tools/programs/%.o: INCLUDES = -Iplatform -Iinstall

# Every compile: $(call compile,OBJECTS,SOURCE,TOOL,PLATFORM,COMMAND) under
# $(eval), OBJECTS a pattern (or static pattern) of objects and SOURCE
# theirs; TOOL and PLATFORM go into the line it prints, COMMAND is the
# compiler with its flags.  The line names the source, or the object
# where one source makes several.
define compile
$(1): $(2) Makefile
	@mkdir -p $$(@D)
	@printf '  %-3s %-4s %s\n' $(3) $(4) $(if $(findstring %,$(2)),$$<,$$@)
	$$(Q)$(5) $$(INCLUDES) -c $$< -o $$@
endef
$(eval $(call compile,$(BUILD)/dos/obj/%.o,%.cpp,CXX,dos,$$(DOS_CXX) $$(DOS_FLAGS)))
$(eval $(call compile,$(BUILD)/dos/obj/%.o,%.S,AS,dos,$$(DOS_CXX) $$(DOS_FLAGS)))
$(eval $(call compile,$(BUILD)/host/obj/%.o,%.cpp,CXX,host,$$(HOST_CXX) $$(HOST_FLAGS)))

# ----- Linking --------------------------------------------------------------

# A DOS program: the ELF image, checked for instruction forms its
# interpreter lacks, then the MZ file cut from it, and its figures.  At
# the link, inlining across files lets GCC guess at paths it cannot
# follow through the DOS calls' asm (a handle a call sets only when it
# succeeds); each file's own compile keeps that warning.
DOS_LINK_WARNINGS := -Wno-maybe-uninitialized
define dos_link
	@mkdir -p $(@D)
	@echo "  LD  dos  $@"
	$(Q)$(DOS_CXX) $(DOS_FLAGS) $(DOS_LINK_WARNINGS) -nostdlib -static $(addprefix -Wl$(comma),$(DOS_LDFLAGS)) \
		-Wl,-Map,$(basename $@).map -o $(basename $@).elf $(filter %.o,$^)
	$(Q)tools/build/check-forms $(basename $@).elf
	$(Q)objcopy -O binary $(basename $@).elf $@
	@tools/build/dos-size $@
endef

# Every DOS program is the runtime, with one of the interpreters, and its
# own sources: $(call dos_program,PROGRAM,INTERPRETER,WORDS,SOURCES) under
# $(eval).  INTERPRETER is full, small (what the launcher needs) or
# counting (for tools/interpreter-figures): a variant goes at the
# runtime's end, where the full one is second.  WORDS is command_words or
# no_command_words.
dos_runtime = $(if $(filter full,$(1)),$(DOS_RUNTIME),$(filter-out %interpreter.S,$(DOS_RUNTIME)) \
	platform/dos/interpreter/$(1).o)
define dos_program
$(1): $$(call dos_objects,$$(call dos_runtime,$(2)) platform/dos/$(3).cpp $(4)) platform/dos/dos.ld
	$$(dos_link)
endef

# A resident .COM of its own, from one assembly file: no runtime, loaded
# at 100h.  $(call com_program,PROGRAM,SOURCE) under $(eval).
define com_program
$(1): $$(call dos_objects,$(2))
	@mkdir -p $$(@D)
	@echo "  LD  dos  $$@"
	$$(Q)ld -m elf_i386 -Ttext=0x100 -e _start --oformat binary -o $$@ $$<
endef

# The interpreter's variants, from its one source: small and counting.
$(BUILD)/dos/obj/platform/dos/interpreter/counting.o: DOS_FLAGS += -DCOUNT_INSTRUCTIONS
$(BUILD)/dos/obj/platform/dos/interpreter/small.o: DOS_FLAGS += -DSMALL_INTERPRETER
INTERPRETER_VARIANTS := $(BUILD)/dos/obj/platform/dos/interpreter/counting.o $(BUILD)/dos/obj/platform/dos/interpreter/small.o
$(eval $(call compile,$(INTERPRETER_VARIANTS): $(BUILD)/dos/obj/platform/dos/interpreter/%.o,\
	platform/dos/interpreter/interpreter.S,AS,dos,$$(DOS_CXX) $$(DOS_FLAGS)))

# On the interpreter the launcher keeps less: its deepest call chain takes
# under 500 bytes of stack (tools/interpreter-figures), and its code needs
# none of what the small interpreter leaves out.
$(BUILD)/dos/LAUNCHER.EXE: DOS_LDFLAGS += --defsym=INTERPRETED_STACK_BYTES=1024
$(eval $(call dos_program,$(BUILD)/dos/LAUNCHER.EXE,small,no_command_words,$(LAUNCHER_SOURCES)))
$(eval $(call dos_program,$(BUILD)/dos/INSTALL.EXE,full,command_words,$(INSTALL_SOURCES)))

# A host program.  The test runners link GoogleTest's shared libraries,
# and with them the shared C++ runtime: they set HOST_LDFLAGS and
# HOST_LIBS of their own.
define host_link
	@mkdir -p $(@D)
	@echo "  LD  host $@"
	$(Q)$(HOST_CXX) $(HOST_LDFLAGS) -o $@ $(filter %.o,$^) $(HOST_LIBS)
endef

# A program the host tests run: the host runtime and its own sources,
# built once as is and once under the sanitizers, from the one list.
# $(call host_program,PATH,SOURCES) under $(eval), PATH under build/host/.
define host_program
$(BUILD)/host/$(1): $$(call host_objects,$(HOST_RUNTIME) $(2))
	$$(host_link)
$(SAN)/host/$(1): $$(call san_objects,$(HOST_RUNTIME) $(2))
	$$(san_link)
SAN_PROGRAMS += $(SAN)/host/$(1)
endef

$(eval $(call host_program,install,$(INSTALL_SOURCES)))
# The host's stand-in for COMMAND.COM, for COMSPEC in host runs.
$(eval $(call host_program,command,$(SHARED_RUNTIME) command/command_interpreter.cpp))
$(eval $(call host_program,launcher,$(LAUNCHER_SOURCES)))

# ----- The sample's stand-in module -----------------------------------------

# Every module of the sample distribution is this one program (sample/),
# one source for both platforms.  The tests run it as a .COM program
# too: the same image without its MZ header.
SAMPLE_SOURCES := sample/probe_module.cpp
$(eval $(call dos_program,$(BUILD)/dos/sample/PROBE.EXE,full,command_words,$(SAMPLE_SOURCES) sample/dos/module_env.cpp))
$(eval $(call host_program,sample/probe_module,$(SAMPLE_SOURCES) sample/host/module_env.cpp))
$(BUILD)/dos/sample/PROBE.COM: $(BUILD)/dos/sample/PROBE.EXE
	@echo "  COM dos  $@"
	$(Q)objcopy -O binary -R .header $(basename $<).elf $@

# ----- The tools' programs --------------------------------------------------

# What the figures' tools run: the programs of tools/programs/, and the
# two programs again.  For tools/interpreter-figures: a CPU-bound run, and
# the programs on the interpreter that counts the instructions it runs and
# their stack's depth.
$(eval $(call dos_program,$(BUILD)/dos/tools/LINES.EXE,full,no_command_words,tools/programs/format_lines.cpp \
	$(SHARED_RUNTIME)))
$(eval $(call dos_program,$(BUILD)/dos/tools/INSTALL.EXE,counting,command_words,$(INSTALL_SOURCES)))
$(eval $(call dos_program,$(BUILD)/dos/tools/LAUNCHER.EXE,counting,no_command_words,$(LAUNCHER_SOURCES)))
# For tools/launcher-memory, and the launcher's tests: the largest free
# block of memory, as a module sees it.
$(eval $(call dos_program,$(BUILD)/dos/tools/FREEMEM.EXE,full,no_command_words,tools/programs/free_memory.cpp))
# For tools/copy-benchmark: the installer's copier on its own.
$(BUILD)/host/tools/copy_files: $(call host_objects,tools/programs/copy_files.cpp $(INSTALL_PARTS) $(SHARED_RUNTIME) \
		$(HOST_RUNTIME))
	$(host_link)

# ----- Tests ----------------------------------------------------------------

DRIVER_SOURCES := tests/modules/install_driver.cpp $(INSTALL_PARTS) $(SHARED_RUNTIME)
TEST_PROGRAMS := $(BUILD)/host/tests/install_driver $(BUILD)/dos/tests/INSTDRV.EXE \
	$(BUILD)/dos/sample/PROBE.COM $(BUILD)/dos/tools/FREEMEM.EXE $(BUILD)/host/tools/copy_files $(BUILD)/dos/tests/WORDS.EXE \
	$(BUILD)/dos/tests/FAULT.COM $(BUILD)/dos/tests/DIRTY.COM $(BUILD)/dos/tests/ENVVALUE.EXE

$(eval $(call dos_program,$(BUILD)/dos/tests/WORDS.EXE,full,command_words,tests/dos/programs/show_words.cpp))
$(eval $(call dos_program,$(BUILD)/dos/tests/ENVVALUE.EXE,full,command_words,tests/dos/programs/environment_value.cpp))
# The resident fault module.
$(eval $(call com_program,$(BUILD)/dos/tests/FAULT.COM,tests/dos/programs/fault.S))
# Memory left full of garbage for the next program.
$(eval $(call com_program,$(BUILD)/dos/tests/DIRTY.COM,tests/dos/programs/dirty_memory.S))
$(eval $(call dos_program,$(BUILD)/dos/tests/INSTDRV.EXE,full,command_words,$(DRIVER_SOURCES)))

# ----- The interpreter's differential test ----------------------------------

TEST_PROGRAMS += $(BUILD)/dos/tests/RUNCASES.EXE
$(eval $(call dos_program,$(BUILD)/dos/tests/RUNCASES.EXE,full,command_words,tests/interpreter/programs/run_cases.cpp \
	tests/interpreter/programs/case_harness.S))

# Moves of segment registers for the test of tools/build/check-forms: assembled, not linked.
TEST_PROGRAMS += $(BUILD)/dos/obj/tests/interpreter/programs/segment_moves.o

# A resident program that makes EXEC return as DOS 2.x does.
TEST_PROGRAMS += $(BUILD)/dos/tests/DOS2EXEC.COM
$(eval $(call com_program,$(BUILD)/dos/tests/DOS2EXEC.COM,tests/dos/programs/dos2_exec.S))

# Random integer C++ programs, natively and interpreted (tests/interpreter/random_programs):
# `make test` runs RANDOM_COUNT of them from a seed it prints, `make
# fuzz-interpreter` as many as INTERPRETER_FUZZ_SECONDS allow.  Built as
# every DOS program is; warnings off, as the generator's code is not ours
# to tidy.
RANDOM_COUNT := 30
RANDOM_SEED := $(shell date +%s)
INTERPRETER_FUZZ_SECONDS := 600
$(BUILD)/host/tests/random_program: $(call host_objects,tests/interpreter/random_program.cpp)
	$(host_link)
$(BUILD)/dos/obj/$(BUILD)/random/%.o: DOS_FLAGS += -w
$(eval $(call dos_program,$(BUILD)/random/%.EXE,full,no_command_words,$(BUILD)/random/%.cpp $(SHARED_RUNTIME)))
test-random-programs: $(BUILD)/host/tests/random_program
	@echo "  TEST random programs, seed $(RANDOM_SEED)"
	$(Q)tests/interpreter/random_programs $(RANDOM_COUNT) $(RANDOM_SEED)
fuzz-interpreter: $(BUILD)/host/tests/random_program
	@end=$$(( $$(date +%s) + $(INTERPRETER_FUZZ_SECONDS) )); seed=$(RANDOM_SEED); status=0; \
	while [ $$(date +%s) -lt $$end ]; do \
		tests/interpreter/random_programs 100 $$seed || status=1; seed=$$((seed + 100)); \
	done; exit $$status

# The differential campaign on the CPU emulator (tests/interpreter/forms_campaign/): cases
# from each interpreter's own table of forms, run by the 80386 and by the
# interpreter of the linked image.  `make check` runs each form at each of
# its edges, then FORMS_CHECK_CASES more from a fixed seed, for each;
# `make fuzz-forms` runs both for FORMS_FUZZ_SECONDS from a seed it
# prints.  A case that differs is kept in build/forms/kept/, and run again
# first by every later run.
FORMS_CAMPAIGN := tests/interpreter/forms_campaign/campaign.py
FORMS_IMAGES := full:$(BUILD)/dos/INSTALL.elf small:$(BUILD)/dos/LAUNCHER.elf
FORMS_CHECK_CASES := 1500
FORMS_CHECK_SEED := 1
FORMS_FUZZ_SECONDS := 300
FORMS_SEED := $(shell date +%s)
.PHONY: check-forms-campaign fuzz-forms
check-forms-campaign: $(BUILD)/dos/INSTALL.EXE $(BUILD)/dos/LAUNCHER.EXE
	@status=0; for image in $(FORMS_IMAGES); do \
		$(FORMS_CAMPAIGN) $${image%%:*} $${image#*:} $(FORMS_CHECK_SEED) --edges --cases $(FORMS_CHECK_CASES) || status=1; \
	done; exit $$status
fuzz-forms: $(BUILD)/dos/INSTALL.EXE $(BUILD)/dos/LAUNCHER.EXE
	@echo "  FUZZ forms campaign, seed $(FORMS_SEED), $(FORMS_FUZZ_SECONDS) s"
	@pids=""; for image in $(FORMS_IMAGES); do \
		$(FORMS_CAMPAIGN) $${image%%:*} $${image#*:} $(FORMS_SEED) --seconds $(FORMS_FUZZ_SECONDS) & pids="$$pids $$!"; \
	done; status=0; for pid in $$pids; do wait $$pid || status=1; done; exit $$status

$(eval $(call host_program,tests/install_driver,$(DRIVER_SOURCES)))

$(BUILD)/host/obj/tests/%.o: HOST_FLAGS += -DPROJECT_DIR=\"$(CURDIR)\"
# The suites' tables compile in half the time unoptimised, and nothing in
# them is hot; the modules they drive stay as they ship.
$(BUILD)/host/obj/tests/cases/%.o $(BUILD)/host/obj/tests/host/%.o $(BUILD)/host/obj/tests/dos/%.o \
$(BUILD)/host/obj/tests/keyboard/%.o $(BUILD)/host/obj/tests/kernels/%.o: HOST_FLAGS += -O0

# The test runners, each suite in one of them by its folder: the host's
# (tests/host/: every host test; `make check`, and the sanitizer run), the
# DOS tests (tests/dos/ and the interpreter's tests/interpreter/*_test.cpp:
# DOSBox, headless; `make test-dos`) and the keyboard sessions
# (tests/keyboard/: DOSBox in a window on a virtual display; `make
# test-keyboard`).  A table of cases both platforms run is a file of its
# own in tests/cases/, linked into both; tests/support/ holds the helpers
# every runner links.
sources = $(sort $(wildcard $(addsuffix /*.cpp,$(1))))
CASES := $(call sources,tests/cases)
TEST_HELPERS := $(call sources,tests/support) tools/terminal/pty_session.cpp install/screens.cpp
HOST_TEST_SOURCES := $(CASES) $(call sources,tests/host)
DOS_TEST_SOURCES := $(CASES) $(call sources,tests/dos) $(sort $(wildcard tests/interpreter/*_test.cpp))
KEYBOARD_TEST_SOURCES := $(call sources,tests/keyboard)
RUNNERS := $(BUILD)/host/tests/host_tests $(BUILD)/host/tests/dos_tests $(BUILD)/host/tests/keyboard_tests \
	$(BUILD)/host/tests/console_tests $(BUILD)/host/tests/console_output_tests $(BUILD)/host/tests/kernel_tests
$(RUNNERS): HOST_LDFLAGS :=
$(RUNNERS): HOST_LIBS := -lgtest -lgtest_main -pthread -lutil
$(BUILD)/host/tests/host_tests: $(call host_objects,$(HOST_TEST_SOURCES) $(TEST_HELPERS) $(HOST_RUNTIME))
	$(host_link)
$(BUILD)/host/tests/dos_tests: $(call host_objects,$(DOS_TEST_SOURCES) $(TEST_HELPERS) $(HOST_RUNTIME))
	$(host_link)
$(BUILD)/host/tests/keyboard_tests: $(call host_objects,$(KEYBOARD_TEST_SOURCES) $(TEST_HELPERS) $(HOST_RUNTIME))
	$(host_link)

# The suite on real DOS kernels in QEMU, FreeDOS, MS-DOS 4.00 and MS-DOS
# 2.00 from kernels/: each case its own test process and emulated PC, KERNEL_JOBS
# at once, the next started as one ends.
FREEDOS_IMAGE ?= $(abspath $(CURDIR)/kernels/freedos/FREEDOS.IMG)
MSDOS_DISK ?= $(abspath $(CURDIR)/kernels/msdos/MSDOS-C.IMG.gz)
MSDOS2_BOOT ?= $(abspath $(CURDIR)/kernels/msdos2/MSDOS2.IMG)
MSDOS2_DISK ?= $(abspath $(CURDIR)/kernels/msdos2/MSDOS2-C.IMG.gz)
KERNEL_JOBS := 10
TEST_PROGRAMS += $(BUILD)/dos/tests/QEXIT.COM $(BUILD)/dos/tests/DIVIDE.EXE $(BUILD)/dos/tests/DIVAGAIN.EXE \
	$(BUILD)/dos/tests/BRKMAKE.COM
$(eval $(call com_program,$(BUILD)/dos/tests/QEXIT.COM,tests/kernels/programs/qemu_exit.S))
$(eval $(call com_program,$(BUILD)/dos/tests/BRKMAKE.COM,tests/kernels/programs/break_at_create.S))
$(eval $(call dos_program,$(BUILD)/dos/tests/DIVIDE.EXE,full,no_command_words,tests/kernels/programs/divide.cpp))
$(eval $(call dos_program,$(BUILD)/dos/tests/DIVAGAIN.EXE,full,no_command_words,platform/console.cpp platform/format.cpp \
	tests/interpreter/programs/divide_again.cpp tests/interpreter/programs/divide_handler.S))
KERNEL_SOURCES := $(call sources,tests/kernels) tests/cases/launcher_scenarios.cpp $(TEST_HELPERS)
$(BUILD)/host/tests/kernel_tests: $(call host_objects,$(KERNEL_SOURCES))
	$(host_link)

.PHONY: test-kernels
test-kernels: check-test-tools $(PROGRAMS) $(TEST_PROGRAMS) $(BUILD)/host/tests/kernel_tests
	@missing=0; for image in '$(FREEDOS_IMAGE)' '$(MSDOS_DISK)' '$(MSDOS2_BOOT)' '$(MSDOS2_DISK)'; do \
		if [ ! -f "$$image" ]; then echo "  FAIL real-kernel runs: no image at $$image"; missing=1; fi; done; \
	[ $$missing = 0 ] || exit 1; \
	echo "  TEST FreeDOS, MS-DOS 4.00 and 2.00 in QEMU, $(KERNEL_JOBS) machines at once"; \
	logs=$(BUILD)/test/kernels/logs; rm -rf $$logs; mkdir -p $$logs; \
	$(BUILD)/host/tests/kernel_tests --gtest_list_tests | \
		awk '/^[^ ]/ { suite = $$1 } /^  / { print suite $$1 }' > $$logs/cases.txt; \
	FREEDOS_IMAGE='$(FREEDOS_IMAGE)' MSDOS_DISK='$(MSDOS_DISK)' MSDOS2_BOOT='$(MSDOS2_BOOT)' MSDOS2_DISK='$(MSDOS2_DISK)' xargs -P $(KERNEL_JOBS) -I{} sh -c \
		'$(BUILD)/host/tests/kernel_tests --gtest_brief=1 --gtest_filter="$$1" > "$$2/$$(echo "$$1" | tr / _).log" 2>&1' \
		case {} $$logs < $$logs/cases.txt; \
	failed=$$(grep -l '^\[  FAILED  \]' $$logs/*.log); [ -z "$$failed" ] || cat $$failed; \
	echo "  $$(grep -l '^\[  PASSED  \] 1 test' $$logs/*.log | wc -l) of $$(wc -l < $$logs/cases.txt) cases passed"; \
	[ -z "$$failed" ] && [ $$(grep -l '^\[  PASSED  \] 1 test' $$logs/*.log | wc -l) = $$(wc -l < $$logs/cases.txt) ]

# The console's reads over stand-in DOS services, apart from the backends.
$(BUILD)/host/tests/console_tests: $(call host_objects,tests/console/console_input_test.cpp platform/console.cpp)
	$(host_link)

# Printing through the console and the formatter, over stand-in services.
$(BUILD)/host/tests/console_output_tests: $(call host_objects,tests/console/console_output_test.cpp platform/console.cpp \
		platform/format.cpp)
	$(host_link)

HOST_TEST_PROGRAMS = $(filter $(BUILD)/host/%,$(PROGRAMS) $(TEST_PROGRAMS))

# After each edit: the console's tests, every host suite and the forms
# campaign's fixed sample, in seconds.  Its builds and its three runs go
# in parallel, each run's output printed whole when it ends: as many jobs
# as processors unless the caller gave -j (which only a recipe sees in
# MAKEFLAGS), so that a fresh clone's first check, which builds both
# platforms, takes seconds too.  The host suite first, and the cases
# first in it: the longest compile, then the longest run.
default_jobs = $(if $(findstring -j,$(MAKEFLAGS)),,-j$(shell nproc))
.PHONY: check-console check-host test-fault-sweep
check:
	@$(MAKE) --no-print-directory $(default_jobs) --output-sync=target check-host check-forms-campaign check-console
check-console: $(BUILD)/host/tests/console_tests $(BUILD)/host/tests/console_output_tests
	$(BUILD)/host/tests/console_tests --gtest_brief=1
	$(BUILD)/host/tests/console_output_tests --gtest_brief=1
# The sweep of every failable call of a whole installation takes minutes:
# `make test` runs it once, on its own.
FAULT_SWEEP := Scenarios/FaultSweep.*
check-host: $(BUILD)/host/tests/host_tests $(HOST_TEST_PROGRAMS) $(BUILD)/host/tools/demo
	$(BUILD)/host/tests/host_tests --gtest_brief=1 --gtest_filter=-$(FAULT_SWEEP)
test-fault-sweep: $(BUILD)/host/tests/host_tests $(HOST_TEST_PROGRAMS)
	$(BUILD)/host/tests/host_tests --gtest_filter=$(FAULT_SWEEP)

test-dos: $(PROGRAMS) $(TEST_PROGRAMS) $(BUILD)/host/tests/dos_tests
	$(BUILD)/host/tests/dos_tests

test-keyboard: $(PROGRAMS) $(TEST_PROGRAMS) $(BUILD)/host/tests/keyboard_tests
	$(BUILD)/host/tests/keyboard_tests

# Everything: both platforms, the random programs, the keyboard sessions,
# the sanitizer run, the fuzz targets' seeds, the real-kernel runs and the
# page in a browser, one after another.
test: check-test-tools
	@$(MAKE) --no-print-directory check
	@$(MAKE) --no-print-directory test-dos test-random-programs test-fault-sweep
	@$(MAKE) --no-print-directory test-keyboard
	@$(MAKE) --no-print-directory test-sanitizers test-fuzz-corpus test-kernels
	@$(MAKE) --no-print-directory test-web

# ----- The host under the sanitizers ----------------------------------------

# The host programs built with clang's address and undefined-behaviour
# sanitizers, every host test run on them; any report fails the run.
SAN_CXX := clang++
SAN_FLAGS := $(COMMON_FLAGS) -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=all

$(eval $(call compile,$(SAN)/host/obj/%.o,%.cpp,CXX,san,$$(SAN_CXX) $$(SAN_FLAGS)))

define san_link
	@mkdir -p $(@D)
	@echo "  LD  san  $@"
	$(Q)$(SAN_CXX) -fsanitize=address,undefined -o $@ $^
endef

# Each host_program (above) has its sanitized twin in SAN_PROGRAMS.
test-sanitizers: $(SAN_PROGRAMS) $(BUILD)/host/tests/host_tests $(BUILD)/host/tools/demo
	@rm -rf $(SAN)/reports && mkdir -p $(SAN)/reports
	@echo "  TEST san  host tests on the sanitized programs"
	$(Q)TEST_BUILD_DIR=$(CURDIR)/$(SAN) ASAN_OPTIONS=log_path=$(CURDIR)/$(SAN)/reports/asan \
		UBSAN_OPTIONS=log_path=$(CURDIR)/$(SAN)/reports/ubsan:print_stacktrace=1 \
		$(BUILD)/host/tests/host_tests --gtest_brief=1 --gtest_filter=-$(FAULT_SWEEP)
	@if [ -n "$$(ls $(SAN)/reports)" ]; then cat $(SAN)/reports/*; echo "sanitizer reports above" >&2; exit 1; fi

# ----- Fuzzing --------------------------------------------------------------

# One libFuzzer target per input parser, with the sanitizers.  `make fuzz`
# runs each for FUZZ_SECONDS; `make test` runs each over its seeds in
# fuzz/corpus/, where a found crash is kept as a case of its own.
FUZZ := $(BUILD)/fuzz
FUZZ_SECONDS := 60
FUZZ_FLAGS := -std=c++20 -Wall -Wextra -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
fuzz_objects = $(patsubst %,$(FUZZ)/obj/%.o,$(basename $(1))) $(FUZZ)/obj/fuzz/program_end.o
FUZZ_TARGETS := keys line_read drive_paths interpreter append

# Each target sees what it fuzzes: the host backend's parts, or the
# installer's; the code under it is built as for the host.
$(FUZZ)/obj/fuzz/keys.o $(FUZZ)/obj/fuzz/drive_paths.o: INCLUDES = -Iplatform -Iplatform/host
$(FUZZ)/obj/fuzz/line_read.o $(FUZZ)/obj/fuzz/append.o: INCLUDES = -Iplatform -Iinstall
$(eval $(call compile,$(FUZZ)/obj/%.o,%.cpp,CXX,fuzz,$$(SAN_CXX) $$(FUZZ_FLAGS)))

# dos::terminate comes back to the target (fuzz/program_end.cpp).
define fuzz_link
	@mkdir -p $(@D)
	@echo "  LD  fuzz $@"
	$(Q)$(SAN_CXX) -fsanitize=fuzzer,address,undefined -Wl,--wrap=_ZN3dos9terminateEh -o $@ $^
endef

$(FUZZ)/keys: $(call fuzz_objects,fuzz/keys.cpp platform/host/key_sequences.cpp)
	$(fuzz_link)
$(FUZZ)/line_read: $(call fuzz_objects,fuzz/line_read.cpp install/dialogue.cpp platform/format.cpp $(HOST_RUNTIME))
	$(fuzz_link)
$(FUZZ)/drive_paths: $(call fuzz_objects,fuzz/drive_paths.cpp $(HOST_RUNTIME))
	$(fuzz_link)
$(FUZZ)/interpreter: $(call fuzz_objects,fuzz/interpreter.cpp $(SHARED_RUNTIME) $(HOST_RUNTIME))
	$(fuzz_link)
$(FUZZ)/append: $(call fuzz_objects,fuzz/append.cpp install/append_line.cpp install/copier.cpp install/failed_steps.cpp $(SHARED_RUNTIME) $(HOST_RUNTIME))
	$(fuzz_link)

test-fuzz-corpus: $(addprefix $(FUZZ)/,$(FUZZ_TARGETS))
	@for target in $(FUZZ_TARGETS); do \
		echo "  FUZZ seeds $$target"; \
		$(FUZZ)/$$target $(CURDIR)/fuzz/corpus/$$target/* > $(FUZZ)/$$target.seeds.log 2>&1 || \
			{ cat $(FUZZ)/$$target.seeds.log; exit 1; }; \
	done

# New inputs go to build/fuzz/corpus/; a finding is left as crash-* there.
fuzz: $(addprefix $(FUZZ)/,$(FUZZ_TARGETS))
	@for target in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ)/corpus/$$target; \
		(cd $(FUZZ)/corpus/$$target && ../../$$target -max_total_time=$(FUZZ_SECONDS) -max_len=1024 \
			-print_final_stats=1 $(CURDIR)/$(FUZZ)/corpus/$$target $(CURDIR)/fuzz/corpus/$$target > ../../$$target.log 2>&1); \
		status=$$?; \
		printf '  %-14s %12s executions in %ss  %s\n' $$target \
			"$$(sed -n 's/^stat::number_of_executed_units: *//p' $(FUZZ)/$$target.log)" $(FUZZ_SECONDS) \
			"$$([ $$status = 0 ] && echo 'no finding' || echo 'FINDING: see $(FUZZ)/'$$target.log)"; \
	done

check-test-tools:
	@tools/build/check-test-tools

# ----- The page that tries the installer in a browser -----------------------

# `make web`: build/web/, static files that any HTTP server serves, with the
# sample's five diskettes from `make diskettes`, or a publisher's own from
# DISKETTES=DIR (made by tools/make-diskettes); web/make-web.mjs says what
# goes in, web/systems.json which DOSes (a line each).  v86 and
# puppeteer-core come from npm, pinned in package-lock.json.
.PHONY: web test-web
DISKETTES :=
WEB := $(BUILD)/web
web: $(if $(DISKETTES),,diskettes) node_modules/.package-lock.json
	$(Q)node web/make-web.mjs $(or $(DISKETTES),$(BUILD)/diskettes) $(WEB)
node_modules/.package-lock.json: package.json package-lock.json
	@echo "  NPM  ci"
	$(Q)npm ci --no-audit --no-fund --loglevel=error

# The page in Debian's Chromium, headless: every DOS it offers installs
# the sample through window.tryit.
# Then the same with 360 KB diskettes, which MS-DOS 2.00 reads too.
WEB_360 := $(BUILD)/web-360
test-web: check-test-tools web
	$(Q)node --test web/test/*.test.mjs
	@echo "  WEB  again with 360 KB diskettes"
	$(Q)rm -rf $(WEB_360) && tools/make-diskettes --format 360 --programs $(BUILD)/dos $(BUILD)/diskettes/source \
		$(WEB_360)/diskettes > /dev/null
	$(Q)node web/make-web.mjs $(WEB_360)/diskettes $(WEB_360)/page
	$(Q)TRYIT_WEB=$(CURDIR)/$(WEB_360)/page node --test web/test/*.test.mjs

# A full installation of the sample distribution on the host, for a person
# at the terminal; `make demo AUTO=1` answers the questions too.
$(BUILD)/host/tools/demo: HOST_LIBS := -lutil
$(BUILD)/host/tools/demo: $(call host_objects,tools/demo.cpp tools/terminal/pty_session.cpp)
	$(host_link)

demo: $(PROGRAMS) $(BUILD)/host/tools/demo
	@AUTO=$(AUTO) $(BUILD)/host/tools/demo $(BUILD)

# The sample distribution as the publisher ships it: five diskette images
# (DISKETTE_FORMAT=360 for double density), made by tools/make-diskettes.
DISKETTE_FORMAT := 1200
diskettes: $(BUILD)/dos/INSTALL.EXE $(BUILD)/dos/LAUNCHER.EXE $(BUILD)/dos/sample/PROBE.EXE
	@rm -rf $(BUILD)/diskettes/source
	$(Q)tools/make-distribution $(BUILD)/diskettes/source $(BUILD)/dos/sample/PROBE.EXE \
		$(BUILD)/dos/INSTALL.EXE $(BUILD)/dos/LAUNCHER.EXE
	$(Q)rm $(BUILD)/diskettes/source/DISK1/INSTALL.EXE $(BUILD)/diskettes/source/DISK1/LAUNCHER.EXE
	$(Q)tools/make-diskettes --format $(DISKETTE_FORMAT) --programs $(BUILD)/dos $(BUILD)/diskettes/source $(BUILD)/diskettes

clean:
	rm -rf $(BUILD)

-include $(shell find $(BUILD) -name '*.d' 2>/dev/null)
