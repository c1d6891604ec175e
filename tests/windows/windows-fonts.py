#!/usr/bin/python3
# windows-fonts.py FONTS_DIR: copies of the Liberation faces under the family names a Windows
# machine has (Arial, Times New Roman, Courier New, and Tahoma and Segoe UI for dialogs), so
# that the Windows build finds its faces by name under Wine as on Windows.
import glob, os, sys
from fontTools.ttLib import TTFont

faces = {'LiberationSans': ['Arial', 'Tahoma', 'Segoe UI', 'MS Sans Serif'],
         'LiberationSerif': ['Times New Roman'], 'LiberationMono': ['Courier New']}
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
# Registry lines for them, as Windows lists its fonts (DirectWrite reads this list).
reg = ['REGEDIT4', '', '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts]']
for path in sorted(glob.glob('/usr/share/fonts/truetype/liberation2/Liberation*.ttf')):
    base, style = os.path.basename(path)[:-4].split('-')
    for family in faces.get(base, []):
        font = TTFont(path)
        sub = {'Regular': 'Regular', 'Bold': 'Bold', 'Italic': 'Italic', 'BoldItalic': 'Bold Italic'}[style]
        for rec in font['name'].names:
            if rec.nameID in (1, 16):
                rec.string = family
            elif rec.nameID == 4:
                rec.string = family if sub == 'Regular' else family + ' ' + sub
            elif rec.nameID == 6:
                rec.string = (family + '-' + style).replace(' ', '')
        name = family.replace(' ', '') + '-' + style + '.ttf'
        font.save(os.path.join(out, name))
        full = family if sub == 'Regular' else family + ' ' + sub
        reg.append('"%s (TrueType)"="%s"' % (full, name))
with open(os.path.join(out, 'kv-fonts.reg'), 'w', newline='\r\n') as f:
    f.write('\n'.join(reg) + '\n')
