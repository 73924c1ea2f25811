#!/usr/bin/python3
"""The interpreter against the 386, both on the CPU emulator: cases made
from the interpreter's own table of forms (generator.py) run on the 386
and on the interpreter of a linked DOS image (machines.py), their ends
compared (agreement.py).  A case that differs is kept as a file in KEPT
and run again, first, by every later run of that interpreter; one whose
386 run met a known difference (known_differences.py) is counted under
it instead.  The cases run in a child process; where the emulator ends it
(its "tcg fatal error" on some code it translates), the case it was at
runs alone in one of its own, and where that ends too the case is kept
and counted as one the emulator failed at, neither a difference nor an
agreement, and the rest go on in a new child.

  campaign.py NAME IMAGE.elf SEED [--edges] [--cases N] [--seconds S] [--kept KEPT]

runs N cases from SEED on, or as many as S seconds allow (at most N when
both are given), and prints what it ran and met; with --edges, each form
at each of its edges first (generator.Maker.edges_of)."""
import argparse
import json
import os
import random
import signal
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import agreement  # noqa: E402
import generator  # noqa: E402
import known_differences  # noqa: E402
import machines  # noqa: E402
import segment_limits  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))


def disassembly(code):
    lines, at = [], 0
    while at < len(code):
        i = segment_limits.decode(code[at:])
        lines.append('  %04x  %-30s %s' % (machines.CODE_START + at, i.bytes.hex(' '), i.text))
        at += max(i.size, 1)
    return '\n'.join(lines)


def describe_end(end):
    text = '%s at %04x' % (end.outcome, end.ip)
    if end.said:
        text += ' (said: %s)' % end.said.strip()
    if end.registers:
        text += '\n    ' + ' '.join('%s=%08x' % (n, v) for n, v in zip(agreement.NAMES, end.registers))
        text += '\n    flags=%04x es=%04x ss=%04x ds=%04x' % ((end.flags & 0xffff,) + tuple(end.segments))
    return text


def report(case, native, interpreted, found):
    return '\n'.join([
        'forms: ' + ', '.join(case.forms),
        'code:\n' + disassembly(case.code),
        'entry: ' + ' '.join('%s=%08x' % (n, v) for n, v in zip(agreement.NAMES, case.registers)),
        '    flags=%04x es=%04x ss=%04x ds=%04x cs=%04x; memory from seed %d with %d byte(s) set: %s' % (
            case.flags, case.es, case.ss, case.ds, machines.CODE_SEGMENT, case.memory_seed, len(case.patches),
            ' '.join('%04x:%04x=%s' % (s, o, d.hex()) for s, o, d in case.patches[:24])),
        '386:         ' + describe_end(native),
        'interpreter: ' + describe_end(interpreted),
        'differences (386/interpreter): ' + '; '.join(found)])


def case_file(case, name, text):
    return {'interpreter': name, 'code': case.code.hex(), 'registers': case.registers, 'flags': case.flags,
            'es': case.es, 'ss': case.ss, 'ds': case.ds, 'memory_seed': case.memory_seed,
            'patches': [[s, o, d.hex()] for s, o, d in case.patches],
            'masks': {str(k): v for k, v in case.masks.items()}, 'other_mask': case.other_mask,
            'forms': case.forms, 'report': text.splitlines()}


def case_from_file(data):
    patches = [(s, o, bytes.fromhex(d)) for s, o, d in data['patches']]
    case = machines.Case(bytes.fromhex(data['code']), data['registers'], data['flags'], data['es'], data['ss'],
                         data['ds'], generator.memory_of(data['memory_seed'], patches),
                         {int(k): v for k, v in data['masks'].items()}, data['other_mask'], data['forms'])
    case.patches, case.memory_seed = patches, data['memory_seed']
    return case


# The cases run in a child process: the emulator can end a whole process
# (the "tcg fatal error" of some code it translates), and the campaign
# goes on after it in a new one, the case it met kept and counted.


class Campaign:
    def __init__(self, name, elf, kept, seed):
        self.name, self.kept, self.seed = name, kept, seed
        self.elf = elf
        # The machines are made in each child as it starts: this process
        # never holds an emulator, so that none can end it.
        self.machines = None
        windows = machines.scratch_windows(machines.symbols_of(elf)['__memory_top'])
        tool = os.path.join(PROJECT, 'tools', 'build', 'interpreter-forms')
        self.forms = generator.read_forms(elf, tool)
        self.maker = generator.Maker(self.forms, windows, random.Random(seed))
        self.known = {k.name: 0 for k in known_differences.KNOWN_DIFFERENCES}
        self.not_comparable = 0
        self.first_known = {}
        self.failures = 0
        self.errors = 0                 # cases where the campaign's own code raised
        self.emulator_failed = []       # (label, how the process ended), a case each
        self.kinds = {'sweep': 0, 'form': 0, 'sequence': 0, 'edge': 0}
        self.started = time.monotonic()

    # ----- In the child ---------------------------------------------------------

    def case_of(self, job):
        """The case a job names: a number, the seed's case; ['edge', k], the
        seed's case at edge k; or a kept file's name."""
        if isinstance(job, int):
            return self.maker.numbered(self.seed, job)[1], self.label_of(job)
        if isinstance(job, list):
            return self.maker.at_edge(self.seed, job[1]), self.label_of(job)
        with open(os.path.join(self.kept, job)) as f:
            data = json.load(f)
        case = case_from_file(data)
        case.emulator_failed = data.get('emulator_failed', False)
        return case, self.label_of(job)

    def run(self, job):
        """One job's run and what it came to: agrees, not comparable, known, differs."""
        case, label = self.case_of(job)
        record = {'job': job, 'label': label}
        if self.machines is None:
            interpreter = machines.Interpreter(self.elf)
            self.machines = machines.Native386(interpreter.windows, known_differences.KNOWN_DIFFERENCES), interpreter
        native_386, interpreter = self.machines
        native = native_386.run(case)
        if native.outcome.startswith('not comparable'):
            return dict(record, outcome='not comparable')
        interpreted = interpreter.run(case)
        found = agreement.differences(case, native, interpreted)
        if not found:
            return dict(record, outcome='agrees')
        if native.known:
            return dict(record, outcome='known', known=sorted(native.known), at=time.monotonic() - self.started)
        text = report(case, native, interpreted, found)
        print('forms campaign, %s interpreter: case %s differs\n%s\n' % (self.name, label, text), file=sys.stderr)
        if not isinstance(job, str):
            self.keep(case, label, text)
        elif getattr(case, 'emulator_failed', False):
            # Kept where the emulator failed, it runs now: the file says how it differs.
            with open(os.path.join(self.kept, job), 'w') as f:
                json.dump(case_file(case, self.name, text), f, indent=1)
        return dict(record, outcome='differs')

    def keep(self, case, label, text, emulator_failed=False):
        os.makedirs(self.kept, exist_ok=True)
        path = os.path.join(self.kept, '%s-%s.json' % (self.name, label))
        data = case_file(case, self.name, text)
        if emulator_failed:
            data['emulator_failed'] = True
        with open(path, 'w') as f:
            json.dump(data, f, indent=1)
        print('  kept in %s' % path, file=sys.stderr)

    def child(self, jobs, deadline, out):
        for job in jobs:
            if deadline is not None and time.monotonic() >= deadline:
                break
            try:
                record = self.run(job)
            except Exception:
                record = {'job': job, 'label': self.label_of(job), 'outcome': 'error', 'error': traceback.format_exc()}
            out.write(json.dumps(record) + '\n')
            out.flush()

    # ----- In the parent --------------------------------------------------------

    def in_child(self, jobs, deadline=None):
        """Runs jobs in order in a child process: the records of those it
        finished, and how it ended (None when it ended well)."""
        sys.stdout.flush()
        sys.stderr.flush()
        read, write = os.pipe()
        pid = os.fork()
        if pid == 0:
            os.close(read)
            status = 0
            try:
                with os.fdopen(write, 'w') as out:
                    self.child(jobs, deadline, out)
            except BaseException:
                traceback.print_exc()
                status = 2
            finally:
                sys.stdout.flush()
                sys.stderr.flush()
                os._exit(status)
        os.close(write)
        with os.fdopen(read) as records:
            done = [json.loads(line) for line in records]
        _, status = os.waitpid(pid, 0)
        if os.WIFSIGNALED(status):
            return done, 'killed by signal %d (%s)' % (os.WTERMSIG(status), signal.Signals(os.WTERMSIG(status)).name)
        if os.WEXITSTATUS(status):
            return done, 'exit status %d' % os.WEXITSTATUS(status)
        return done, None

    def kind_of(self, job):
        return generator.Maker.KINDS[job % 4] if isinstance(job, int) else 'edge'

    def count(self, record):
        job = record['job']
        if not isinstance(job, str):
            self.kinds[self.kind_of(job)] += 1
        outcome = record['outcome']
        if outcome == 'not comparable':
            self.not_comparable += 1
        elif outcome == 'known':
            for name in record['known']:
                self.known[name] += 1
                self.first_known.setdefault(name, (record['label'], record['at']))
        elif outcome in ('differs', 'error'):
            if outcome == 'differs':
                self.failures += 1
            else:
                self.errors += 1
                print('forms campaign, %s interpreter: case %s stopped the campaign\'s own code\n%s' % (
                    self.name, record['label'], record['error']), file=sys.stderr)
            return
        if isinstance(job, str):
            print('  kept case %s agrees now: removed' % job)
            os.remove(os.path.join(self.kept, job))

    def run_jobs(self, jobs, deadline=None):
        """Runs jobs (a sequence) in a child process until the deadline; where
        the child dies, the case it was running runs alone in a child of its
        own: where that dies too, the emulator failed at the case, which is
        kept and counted, and the rest go on in a new child.  The number of
        jobs reached, in order."""
        reached = 0
        while reached < len(jobs):
            done, died = self.in_child(jobs[reached:], deadline)
            for record in done:
                self.count(record)
            reached += len(done)
            if died is None:
                break
            if reached == len(jobs):
                print('forms campaign, %s interpreter: a child process died (%s) after its last case' % (
                    self.name, died), file=sys.stderr)
                break
            job = jobs[reached]
            alone, died_alone = self.in_child([job])
            label = alone[0]['label'] if alone else self.label_of(job)
            if died_alone is None:
                print('forms campaign, %s interpreter: the emulator\'s process died (%s) at case %s after others; '
                      'alone it ran' % (self.name, died, label), file=sys.stderr)
                for record in alone:
                    self.count(record)
            else:
                self.emulator_failed.append((label, died_alone))
                if not isinstance(job, str):
                    self.kinds[self.kind_of(job)] += 1
                print('forms campaign, %s interpreter: the emulator failed at case %s: its process died (%s)' % (
                    self.name, label, died_alone), file=sys.stderr)
                if not isinstance(job, str):
                    case, _ = self.case_of(job)
                    self.keep(case, label, 'the emulator failed: its process died (%s)\n%s' % (
                        died_alone, disassembly(case.code)), emulator_failed=True)
            reached += 1
        return reached

    def label_of(self, job):
        if isinstance(job, int):
            return '%d-%d' % (self.seed, job)
        if isinstance(job, list):
            return '%d-edge-%d' % (self.seed, job[1])
        return 'kept ' + job

    def rerun_kept(self):
        if not os.path.isdir(self.kept):
            return 0
        jobs = []
        for entry in sorted(os.listdir(self.kept)):
            if not entry.endswith('.json'):
                continue
            with open(os.path.join(self.kept, entry)) as f:
                if json.load(f).get('interpreter') == self.name:
                    jobs.append(entry)
        self.run_jobs(jobs)
        return len(jobs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('name')
    parser.add_argument('elf')
    parser.add_argument('seed', type=int)
    parser.add_argument('--edges', action='store_true')
    parser.add_argument('--cases', type=int)
    parser.add_argument('--seconds', type=float)
    parser.add_argument('--kept', default=os.path.join(PROJECT, 'build', 'forms', 'kept'))
    args = parser.parse_args()
    campaign = Campaign(args.name, args.elf, args.kept, args.seed)
    kept = campaign.rerun_kept()
    maker = campaign.maker
    campaign.kinds = {'sweep': 0, 'form': 0, 'sequence': 0, 'edge': 0}
    start = time.monotonic()
    deadline = start + args.seconds if args.seconds is not None else None
    edges = [['edge', k] for k in range(len(maker.edges))] if args.edges else []
    n = campaign.run_jobs(edges, deadline)
    n += campaign.run_jobs(range(args.cases if args.cases is not None else 1 << 62), deadline)
    elapsed = time.monotonic() - start
    kinds = campaign.kinds
    print('  forms campaign, %s interpreter (%d forms): %s%d cases from seed %d (%d of the sweep of %d ModR/M and '
          'SIB encodings, %d of one form, %d sequences) in %.1f s, %.0f a second; %d differ%s' % (
              args.name, len(maker.forms),
              '%d of its forms\' %d edges and ' % (kinds['edge'], len(maker.edges)) if args.edges else '',
              n - kinds['edge'], args.seed, kinds['sweep'], len(maker.sweep), kinds['form'],
              kinds['sequence'], elapsed, n / max(elapsed, 1e-9), campaign.failures,
              '; %d kept case(s) run again first' % kept if kept else ''))
    if campaign.not_comparable:
        print('    %d case(s) not compared: the emulator went past FFFFh where a 386 wraps' % campaign.not_comparable)
    if campaign.errors:
        print('    %d case(s) stopped by an error of the campaign\'s own code (above)' % campaign.errors)
    if campaign.emulator_failed:
        print('    %d case(s) the emulator failed at, its process ended, kept in %s: %s' % (
            len(campaign.emulator_failed), args.kept,
            ', '.join('%s (%s)' % failed for failed in campaign.emulator_failed)))
    for name, count in campaign.known.items():
        if count:
            label, when = campaign.first_known[name]
            print('    known difference met in %d case(s), first case %s after %.1f s: %s' % (count, label, when,
                                                                                            name))
        else:
            print('    known difference met in no case: %s' % name)
    return 1 if campaign.failures or campaign.errors else 0


if __name__ == '__main__':
    sys.exit(main())
