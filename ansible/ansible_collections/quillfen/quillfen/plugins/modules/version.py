#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: The Quillfen developers
# MIT License (see LICENSE in the Quillfen repository)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: version
short_description: Point a program's link to a version, bring versions in and clear them out
description:
  - Drives the C(quillfen) command line on the managed host, which keeps the
    versions of a program side by side in one folder and lets a link with the
    program's usual name point to the version in use.
  - A task is one C(quillfen --apply) call, which applies the whole state the
    task asks for as one action under the folder's lock.
  - Every rule (what a version is, which one may be moved to the trash, when
    nothing needs to change) is the command line's; the module only asks and
    reports. C(changed) is true only where the link moved or a file was added
    or moved, so a second run of the same play reports nothing changed.
  - The versions moved away go to the desktop's trash of the user the task
    runs as, never deleted.
version_added: "1.0.0"
author:
  - The Quillfen developers (@quillfen)
options:
  target:
    description:
      - The target as the command line takes it, the link's name as
        configured (C(app.exe)), C(DIR:NAME), the target's number, or the
        absolute path of the link (C(/opt/app/app.exe)), which needs no
        configuration.
    type: str
    required: true
  version:
    description:
      - The file name of a version in the target's folder.
      - With I(state=current), the link is pointed to it.
      - With I(state=absent), it is moved to the trash; the version in use is
        refused.
      - Mutually exclusive with I(src) and I(previous).
    type: str
  src:
    description:
      - The path on the managed host of a file to bring in as a new version,
        under a dated name. Nothing is added where a version with the same
        content (size and SHA-256) is already there.
      - With I(state=present) it is only brought in; with I(state=current)
        the link is also pointed to it (or to the version that already was
        that content), as one action that check mode plans whole.
    type: path
  state:
    description:
      - C(current) points the link to I(version) or to I(src) brought in,
        C(present) brings I(src) in, C(absent) moves I(version) to the trash.
    type: str
    choices: [current, present, absent]
    default: current
  keep:
    description:
      - After the rest, move all but the newest I(keep) versions to the
        trash, never the one in use.
    type: int
  previous:
    description:
      - Point the link back to the version it led to before its latest
        recorded change.
    type: bool
    default: false
  check_command:
    description:
      - A command run on the host through C(/bin/sh -c) after the link moved
        (with I(version), I(previous), I(src) and I(state=current), or
        I(follow=true)), with C(QUILLFEN_LINK) and C(QUILLFEN_VERSION) in its
        environment. Where it fails or outlasts I(check_timeout), the link is
        pointed back to where it led, and the task fails.
      - Not run in check mode.
    type: str
  check_timeout:
    description:
      - The seconds I(check_command) may take, from 1 to 86400.
    type: int
    default: 60
  follow:
    description:
      - C(true) makes the link follow the target's newest version (pointed
        there now, and to each newer one that arrives, moved by C(quillfen
        --watch), the window or the next C(--add)); C(false) holds it where
        it is.
      - C(true) cannot be given with I(version), I(previous), or I(src) with
        I(state=current), since each of those picks the version the link
        leads to while following picks the newest, so that the task would
        move the link on every run. The task fails at once, changing nothing.
      - The state is stored in the target's folder, shared by every user
        and host that sees it.
    type: bool
  kept:
    description:
      - The versions to keep on purpose, exactly these; no clean-up (I(keep),
        Clean Up in the window, C(quillfen --prune)) moves them, and
        I(state=absent) refuses them. Marks on other versions are removed;
        an empty list removes every mark.
      - Applied before I(keep).
    type: list
    elements: str
extends_documentation_fragment:
  - quillfen.quillfen.quillfen
attributes:
  check_mode:
    description: The command line's C(--dry-run) plans every step, the same checks as a real run.
    support: full
  diff_mode:
    description: The version the link leads to, before and after, whether it follows the newest, the versions kept, and what was added or moved.
    support: full
notes:
  - Another Quillfen working in the same folder is waited for a few seconds;
    then the task fails.
'''

EXAMPLES = r'''
- name: Bring the new build in and use it
  quillfen.quillfen.version:
    target: /opt/app/app.exe
    src: /tmp/app-build.exe
    state: current

- name: Only bring a build in
  quillfen.quillfen.version:
    target: /opt/app/app.exe
    src: /tmp/app-build.exe
    state: present
  register: build

- name: Keep the newest three
  quillfen.quillfen.version:
    target: app.exe
    config: /etc/quillfen/config.cfg
    keep: 3

- name: Follow each new build, and never clear out the emergency build
  quillfen.quillfen.version:
    target: /opt/app/app.exe
    follow: true
    kept: [app-20261101-1.exe]

- name: Back to the version before
  quillfen.quillfen.version:
    target: app.exe
    previous: true
'''

RETURN = r'''
before:
  description: The version the link led to before the task, or null.
  returned: always
  type: str
after:
  description: The version the link leads to after the task (would, in check mode), or null.
  returned: always
  type: str
added:
  description: The name the file brought in got, or null where nothing was added.
  returned: always
  type: str
version:
  description: With I(state=present), the version whose content the file already was, if any.
  returned: always
  type: str
trashed:
  description: The versions moved to the trash.
  returned: always
  type: list
  elements: str
follows:
  description: Whether the link follows the newest version after the task, where I(follow) or I(kept) was given.
  returned: when follow or kept is given
  type: bool
kept:
  description: The versions kept on purpose after the task, where I(follow) or I(kept) was given.
  returned: when follow or kept is given
  type: list
  elements: str
'''

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.quillfen.quillfen.plugins.module_utils.quillfen import Quillfen


def wanted(params):
    """The state the task asks for, as C(quillfen --apply) reads it."""
    state = dict(target=params['target'])
    if params['previous']:
        state['previous'] = True
    elif params['src'] is not None:
        state['source'] = params['src']
        state['use'] = params['state'] == 'current'
    elif params['state'] == 'absent':
        state['trash'] = [params['version']]
    elif params['version'] is not None:
        state['version'] = params['version']
    for option, key in (('follow', 'follows'), ('kept', 'kept'), ('keep', 'keep')):
        if params[option] is not None:
            state[key] = params[option]
    return state


def main():
    module = AnsibleModule(
        argument_spec=dict(
            target=dict(type='str', required=True),
            version=dict(type='str'),
            src=dict(type='path'),
            state=dict(type='str', default='current', choices=['current', 'present', 'absent']),
            keep=dict(type='int'),
            previous=dict(type='bool', default=False),
            check_command=dict(type='str'),
            check_timeout=dict(type='int', default=60),
            follow=dict(type='bool'),
            kept=dict(type='list', elements='str'),
            **Quillfen.argument_spec()
        ),
        required_if=[('state', 'present', ('src',)), ('state', 'absent', ('version',))],
        mutually_exclusive=[('previous', 'version'), ('previous', 'src'), ('src', 'version')],
        supports_check_mode=True,
    )
    state = wanted(module.params)
    if len(state) == 1:
        module.fail_json(msg='Nothing to do: give version, src, keep, previous, follow or kept')
    check = []
    if module.params['check_command'] is not None:
        check = ['--check', module.params['check_command'],
                 '--check-timeout', str(module.params['check_timeout'])]
    answer = Quillfen(module).run(['--apply', '-'] + check, dry_run=module.check_mode,
                                  data=json.dumps(state))
    result = dict((key, answer.get(key)) for key in ('before', 'after', 'added', 'version'))
    result.update(changed=answer['changed'], trashed=answer.get('trashed', []))
    marks = module.params['follow'] is not None or module.params['kept'] is not None
    if marks:
        result.update(follows=answer['follows'], kept=answer['kept'])
    if module._diff:
        result['diff'] = dict(before=shown(answer, 'before', marks), after=shown(answer, 'after', marks))
    module.exit_json(**result)


def shown(answer, when, marks):
    """The target as the diff shows it, before or after the task."""
    text = 'link: %s\n' % answer.get(when)
    if marks:
        follows, kept = (('follows_before', 'kept_before') if when == 'before' else ('follows', 'kept'))
        text += 'follows the newest: %s\nkept: %s\n' % (
            'yes' if answer[follows] else 'no', ', '.join(sorted(answer[kept])) or 'none')
    trashed = answer.get('trashed', []) if when == 'after' else []
    text += 'versions moved to the trash: %s\n' % (', '.join(trashed) or 'none')
    if when == 'after' and answer.get('added'):
        text += 'added: %s\n' % answer['added']
    return text


if __name__ == '__main__':
    main()
