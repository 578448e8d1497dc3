#!/usr/bin/env python3
"""Lists the controls of the running Zelinto over AT-SPI: each window's interactive controls with their
role, name and description, and the ones a screen reader would find without a name.

Run inside the session the program runs in, with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (see
tools/atspi_check.sh). With --open, first opens the non-modal windows through the main window's menus and
the editor's "Site da NET" button, as a screen reader user would, by the controls' accessible actions.
"""
import sys
import time

import pyatspi

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_PROGRESS_BAR, pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU,
    pyatspi.ROLE_PASSWORD_TEXT,
}
# Rows and cells of grids and lists are content, not controls; they are counted apart.
CONTENT = {pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_ROW}


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(50):
        for app in desktop:
            if app is not None and app.name and app.name.lower().startswith('zelinto'):
                return app
        time.sleep(0.2)
    sys.exit('Zelinto não está no barramento de acessibilidade')


def walk(node):
    yield node
    if node.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX):
        # Column headers are the children a table starts with; its cells are not walked.
        for i in range(min(node.childCount, 64)):
            child = node.getChildAtIndex(i)
            if child is not None and child.getRole() in (pyatspi.ROLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_COLUMN_HEADER):
                yield child
        return
    if node.getRole() == pyatspi.ROLE_COMBO_BOX:
        return  # its line edit and popup list are parts of it
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def by_name(root, role, name):
    for node in walk(root):
        if node.getRole() == role and node.name.replace('&', '') == name:
            return node
    return None


def press(node):
    # A Qt control's first action is its press (or click, or activation).
    action = node.queryAction()
    if action.nActions > 0:
        action.doAction(0)


def report(app):
    total = unnamed = 0
    for window in app:
        if window is None:
            continue
        controls, headers, missing = 0, [], []
        print('== janela: %s (%s)' % (window.name, window.getRoleName()))
        for node in walk(window):
            role = node.getRole()
            if role in (pyatspi.ROLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_COLUMN_HEADER):
                headers.append(node.name)
                continue
            if role == pyatspi.ROLE_LABEL and node.name == 'No ar agora':
                print('   região viva   %-40s - %s' % (repr(node.name), node.description))
            if role not in INTERACTIVE or not node.getState().contains(pyatspi.STATE_VISIBLE):
                continue
            controls += 1
            desc = node.description
            print('   %-14s %-40s %s' % (node.getRoleName(), repr(node.name), ('- ' + desc) if desc else ''))
            if not node.name.strip():
                missing.append(node.getRoleName())
        if headers:
            print('   títulos de coluna: %s' % ', '.join(headers))
        print('   %d controles, %d sem nome %s' % (controls, len(missing), missing if missing else ''))
        total += controls
        unnamed += len(missing)
    print('TOTAL: %d janelas, %d controles, %d sem nome' % (app.childCount, total, unnamed))
    return unnamed


def open_windows(app):
    main = app.getChildAtIndex(0)
    for menu_item in ('Inserir novo evento', 'Ver todos os eventos', 'Ver programação de um Canal',
                      'Importar de guia XMLTV...'):
        item = by_name(main, pyatspi.ROLE_MENU_ITEM, menu_item)
        if item is None:
            print('item de menu não encontrado: ' + menu_item)
            continue
        press(item)
        time.sleep(0.5)
    for window in app:
        if window is not None and window.name == 'Editar programa':
            button = by_name(window, pyatspi.ROLE_PUSH_BUTTON, 'Site da NET')
            if button is not None:
                press(button)
                time.sleep(0.5)


def main():
    app = find_app()
    if '--open' in sys.argv:
        open_windows(app)
    sys.exit(1 if report(app) else 0)


if __name__ == '__main__':
    main()
