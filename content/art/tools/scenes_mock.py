"""Scene layouts for mock.py, copied from the scenes' node tables (design units)."""
from mock import L, S

SX = 0.85
I5 = 120


def bar(level, layout_x=0.0, layer_sx=1.0, next_shift=0.0, prev_shift=0.0):
    """The in-level button bar (home, previous, next) as the level reshapes it."""
    kids = [S("Setting_2_1.png", 50, 713)]
    if level > 1:
        kids.append(S("Setting_previous-button.png", 160 + prev_shift, 713))   # 60, then 100 further on levels 2-5
    if level < 5:
        kids.append(S("Setting_next-button.png", 974 + next_shift, 713))
    return L(kids, layer_sx, layout_x)


def hand(x, y):
    return S("Indication_Hand.png", x, y)


def marker(x, y, s=0.8, ring="round-indication.png"):
    return S(ring, x, y, s)


# ------------------------------------------------------------------ level 1
HOMES1 = [(83.00253, 530.608), (89.00127, 395.87967), (88.028496, 263.0969), (90.13616, 144.33818)]


def level1_patient(goggles=True, brow="Normal", lips="Normal", lids="Open", liquid=False):
    p = [S("p1_dress.png", 526.105103, 25.535149, SX, 1),
         S("p1_face.png", 518.971497, 411.886017, SX, 1),
         S("p1_nose.png", 522.051941, 435.799866, SX, 1)]
    if liquid:
        p.append(S("p1_liquidonnose.png", 526.915771, 407.913879, SX, 1))
    p += [S(f"phase 1 3_lips_{lips}.png", 522.051941, 311.042419, SX, 1),
          S(f"phase 1 3_eyeBrow_{brow}.png", 523.997437, 502.677643, SX, 1),
          S("p1_backL.png", 440.177338, 442.852448, SX, 1),
          S("p1_backR.png", 605.87207, 440.825836, SX, 1),
          S("p1_hair.png", 512, 550.667542, SX, 1),
          S("p1_eyeballL.png", 431.098175, 441.798615, SX, 1),
          S("p1_eyeballR.png", 615.761902, 439.853058, SX, 1),
          S(f"Phase3_eye_L{lids}.png", 438.069672, 452.823303, SX, 1),
          S(f"Phase3_eye_R{lids}.png", 609.763123, 449.823944, SX, 1)]
    if goggles:
        p.append(S("p1_goggles.png", 525.942993, 436.853699, SX, 1))
    return p


def level1_start():
    tools = [S(f"p1_PanelTool{i + 1}.png", x, y) for i, (x, y) in enumerate(HOMES1)]
    return ([S("p1_bgIpad.png", 512, 384),
             S("p1_panel.png", 89.656746, 345.00824, SX, 1, kids=tools)] +
            level1_patient() +
            [S("p1_arrow1.png", 715.63269, 521.646606, SX, 1, rot=50),
             S("p1_textpanel.png", 872.57251, 77.499046, SX, 1, kids=[S("doctor_preview.png", 497.91327, 13.093757, ay=0)]),
             bar(1, -80, 0.83, 180)])


def level1_tools():
    """Mid-level: cotton wet on the nose, the needle set under the vial, the hint hand."""
    tools = [S(f"p1_PanelTool{i + 1}.png", x, y, op=0.6 if i in (0, 2) else 1) for i, (x, y) in enumerate(HOMES1)]
    fx, fy = 640, 560       # finger
    return ([S("p1_bgIpad.png", 512, 384),
             S("p1_panel.png", 89.656746, 345.00824, SX, 1, kids=tools)] +
            level1_patient(False, "Sad", "Sad", liquid=True) +
            [S("p1_bowl.png", 288.425598, 110.409119, SX * 0.9, 0.9),
             S("p1_tweezersback.png", fx - 50, fy, SX, 1, ay=1, kids=[S("p1_cotton2.png", 10, 50)]),
             S("p1_tweezersfront.png", fx - 50, fy, SX, 1, ay=1),
             S("CloseNormal.png", fx - 130, fy - 180, SX, 1, op=0.5),
             S("p1_injection.png", 245.461685, 562.583923, SX, 1),
             S("p1_needle_s.png", 245.461685, 402.887909, SX, 1),
             S("p1_needle_b.png", 246.434448, 345.980988, SX, 1, kids=[S("p1_lProgress.png", 46, 158 + 30)]),
             S("p1_needle_Front.png", 245.461685, 357.978455, SX, 1),
             S("p1indication.png", 244.488922, 288.101318, SX, 1),
             hand(240.487656 + 50, 272.073456),
             S("p1_arrow1.png", 584.79541, 435.799866, SX, 1, rot=50),
             S("p1_textpanel.png", 872.57251, 77.499046, SX, 1, kids=[S("doctor_preview.png", 497.91327, 13.093757, ay=0)]),
             bar(1, -80, 0.83, 180)])


def level1_inject():
    tools = [S(f"p1_PanelTool{i + 1}.png", x, y, op=0.6 if i < 3 else 1) for i, (x, y) in enumerate(HOMES1)]
    return ([S("p1_bgIpad.png", 512, 384),
             S("p1_panel.png", 89.656746, 345.00824, SX, 1, kids=tools)] +
            level1_patient(False, "Happy", "happy") +
            [S("p1_needleFull.png", 688.719421, 462.794159, SX * 1.1, 1.1, rot=-110),
             marker(529.996216, 400.861298, 0.6),
             S("CloseNormal.png", 854.414185, 514.67511, SX, 1, rot=-110, op=0.5),
             hand(854.414185, 514.67511),
             S("p1_needleFull.png", 249.352753, 349.953125, SX * 1.1, 1.1, op=0.5),
             S("p1_needle.png", 160, 420, SX * 1.3, 1.3),
             bar(1, -80, 0.83, 180)])


# ------------------------------------------------------------------ menus
def splash():
    return [S("splash_tobrenza_landscape.png", 512, 384), S("play_portrait.png", 538, 203)]


def main_screen():
    layer = [S("mainscreen_bg.png", 512, 384, 1.3, 1),
             S("mainscreen_rays.png", 784.54 + I5, 206.23),
             S("mainscreen_soundon.png", 941.31 + I5, 117.38),
             S("mainscreen_play.png", 790.54 + I5, 192.28),
             S("girl_preview.png", 310 - I5 - 10, -130 + 10, ay=0, op=0.35),
             S("girl_preview.png", 320 - I5, -130, ay=0),
             S("mainscreen_micon.png", 143.48 - I5, 717.34),
             S("MS_Title13.png", 630.55 + I5, 537.62),
             L([S("Setting_5_1.png", 635, 216)])]
    return [L(layer, 0.8)]


def level_screen():
    btns = [("level_phase1.png", 380.19, 627.52), ("level_phase2.png", 646.73, 632.46), ("level_phase3.png", 916.35, 628.49),
            ("level_phase5.png", 468.06, 357.98), ("level_phase4.png", 791.51, 357.98)]
    layer = [S("level_bg.png", 512, 384, 1.3, 1), S("level_popup.png", 525.94, 382.95)]
    layer += [S(n, x, y, ax=1, ay=1) for n, x, y in btns]
    layer.append(S("level_back.png", -69.42, 717.34))
    return [L(layer, 0.8)]


def story(page):
    sx = SX
    n = [S(f"Story_{page}.png", 512, 384)]
    if page == 1:
        n += [S("story1_ch.png", 517.02594, 384.891693, sx, 1), S("story_panel.png", 515.080444, 124.352119),
              S("Story_next.png", 951.366699, 63.473083, sx, 1), S("story_popup.png", 583.822693, 670.398987, 0.85 * sx, 0.85)]
    elif page == 2:
        n += [S("story2_ch.png", 517.02594, 384.891693, sx, 1), S("story_panel.png", 515.080444, 124.352119),
              S("Story_next.png", 951.366699, 63.473083, sx, 1), S("story_popup.png", 881.327393, 533.644104, sx, 1)]
    else:
        n += [S("story_before.png", 269.456604, 380.919556, sx, 1), S("story_after.png", 733.628906, 395.916412, sx, 1),
              S("story_Play.png", 888.46106, 118.353386, sx, 1), S("story_Pin_1.png", 344.197601, 640.486389, sx, 1),
              S("story_Pin_2.png", 686.611755, 689.367981, sx, 1)]
    return n


SCENES = {
    "splash": splash,
    "main": main_screen,
    "levels": level_screen,
    "story1": lambda: story(1),
    "story2": lambda: story(2),
    "story3": lambda: story(3),
    "level1_start": level1_start,
    "level1_tools": level1_tools,
    "level1_inject": level1_inject,
}


# ------------------------------------------------------------------ level 2
P2 = 120
ICONS2 = {1: (75, 559), 2: (78, 442), 3: (81, 354), 4: (80, 234), 5: (79, 126)}


def level2(stage="start"):
    layer = [S("ph2_Ipad.png", 512, 384, 1.25, 1),
             S("ph3_character_Face.png", 512, 384),
             S("ph3_character_nose1.png" if stage != "end" else "ph3_character_nose2.png", 497, 677),
             S({"start": "ph2_character_Normal.png", "mid": "ph2_character_Scary.png",
                "end": "ph2_character_Happy_1.png"}[stage], 521, 337),
             S("ph2_panel.png", 82 - P2, 340)]
    for n, (x, y) in ICONS2.items():
        layer.append(S(f"ph3_paneltool{n}.png", x - P2, y, SX, 1, op=1.0 if n == 2 else 0.6))
    if stage == "mid":
        layer += [S("ph3_character_nose_open2.png", 564, 556), S("ph3_character_cut_2.png", 548.965149, 558.583923),
                  S("ph3_character_shape.png", 505, 670, op=0.6), S("nose_front.png", 511.892334, 671.45282),
                  S("moving nose.png", 515, 630)]
        for x, y in ((535, 546), (539, 552), (545, 559), (549, 566)):
            layer.append(S("ph3_character_stitch.png", x, y))
        layer += [S("ph3_Usetool2.png", 493, 745, rot=-10), S("ph3_Usetool3.png", 543, 556),
                  S("uperside arrow.png", 551.883484, 556.585205), marker(542.966431, 559.584534, 0.6)]
        # where the other tools stand at their drop points
        layer += [S("ph3_Usetool5.png", 687, 483, op=0.55), S("ph3_Usetool4.png", 593, 505, op=0.55),
                  S("reddot.png", 687 - 130, 483 + 70, 0.4), S("reddot.png", 593 - 30, 505 + 60, 0.4)]
    if stage == "end":
        layer += [S("ph3_Usetool1.png", 473, 518, rot=0, op=0.7)]
    layer.append(S("p3_textpanel.png", 672 + P2, 77, kids=[S("doctor_preview.png", 720.199493, 21.563015, 0.85, 1, ay=0)]))
    return [L(layer + [bar(2, -110, 1.0, 220)], 0.8)]


SCENES.update({"level2_start": lambda: level2("start"), "level2_mid": lambda: level2("mid"),
               "level2_end": lambda: level2("end")})


# ------------------------------------------------------------------ level 3
def level3(stage="start"):
    face = "char1_face.png" if stage == "start" else "char1_face_2.png"
    bodyp = "char1_body.png" if stage == "start" else "char1_body_2.png"
    lid = 5 if stage == "start" else 1
    lips = 14 if stage == "start" else 17
    layer = [S("p1_bgIpad.png", 512, 384, 1.25, 1),
             S(bodyp, 530.968994, 66.47245),
             S("char1_ear_L.png", 357.167816, 398.915771), S("char1_ear_R.png", 695.744141, 392.917023),
             S(face, 527.88855, 410.832184),
             S(f"char1_lips_{lips}.png", 534.049377, 309.015839),
             S("char1_white_part_L.png", 447.148834, 441.798615), S("char1_white_part_R.png", 622.733398, 444.797974),
             S("char1_eyeball_L.png", 623.868286 + 6, 441.798615 - 4), S("char1_eyeball_R.png", 447.148834 + 6, 441.798615 - 4),
             S(f"char1_eye_ani_L_{lid}.png", 445.041168, 452.823303), S(f"char1_eye_ani_R_{lid}.png", 624.841064, 452.823303),
             S("char1_nose.png", 535.022156, 387.891083),
             S("char1_eyebrow_R_5.png", 610.89801, 510.702972), S("char1_eyebrow_L_5.png", 450.067139, 513.702332),
             S("char1_hair.png", 518.971497, 548.64093),
             S("p1_panel.png", 84.630775 - 110, 340.955048),
             S("Phase3_needle_bluePanal.png", 80 - 110, 454.768829, 0 if stage == "start" else 1),
             S("Phase3_needle_redPanal.png", 80 - 110, 242.138062, op=0.6),
             S("p1_textpanel.png", 915, 80, kids=[S("doctor_preview.png", 497.084229, 16.537048, ay=0)])]
    if stage == "start":
        fx, fy = 622.733398, 559.584534         # the needle resting on blue spot 1
        layer += [marker(424.126648, 390.890442, 0.6), marker(653.699829, 397.861938, 0.5),
                  marker(464.172272, 276.103851, 0.7), marker(616.89679, 278.130463, 0.4),
                  S("Phase3_needle_1.png", fx, fy, rot=-130, ay=0.2, kids=[
                      S("Phase3_needle_3.png", 40.85624, 124.35212), S("Phase3_blue.png", 37.775806, 240.19252, ay=1),
                      S("Phase3_needle_2.png", 41.829006, 165.28943)]),
                  S("dumy.png", fx - 200, fy - 167, op=0.6), hand(fx + 95, fy + 28)]
    else:
        layer += [S("Phase3_clock.png", 899.323608, 487.761871), S("Phase3_round.png", 899.323608, 485.761871),
                  S("Phase3_hours.png", 899.323608, 506.730835), S("Phase3_minut.png", 899.323608, 489.761871, ay=0, rot=120)]
    return [L(layer + [bar(3, -110, 1.0, 220)], 0.8)]


SCENES.update({"level3_start": lambda: level3("start"), "level3_after": lambda: level3("after")})


# ------------------------------------------------------------------ level 4
PAGES4 = {
    1: [("Phase5_dirty_mask_bottlePanal.png", 233.464218, 102.383789), ("Phase5_dirty_mask_brushPanal.png", 269.456604, 102.383789),
        ("Phase5_showerPanal.png", 524.970215, 74.416718), ("Phase5_towel_Panal.png", 837.552856, 72.471184)],
    2: [("Phase5_face_dot_bottle.png", 222.439514, 82.442055), ("Phase5_face_dot_brushPanal.png", 277.400879, 100.438255),
        ("Phase5_showerPanal.png", 524.970215, 74.416718), ("Phase5_towel_Panal.png", 837.552856, 72.471184)],
    3: [("Phase5_cucumber_pleat.png", 332.362244, 81.469284), ("Phase5_left_panal.png", 293, 100.438255),
        ("Phase5_right_panal.png", 364, 101.411018), ("Phase5_showerPanal.png", 677.856873, 76.443321)],
    4: [("Phase5_pimple_Panal.png", 277.400879, 52.529449), ("Phase5_cotton_panal_s.png", 554.963928, 53.502216),
        ("Phase5_pleat.png", 796, 76.443321), ("Phase5_Eyecream_left_Panal.png", 773, 92.412918),
        ("Phase5_Eyecream_Right_Panal.png", 818, 69.471817)],
    5: [("Phase5_tweezers_Panal.png", 262.485107, 78.469917), ("Phase5_steamer_Panal.png", 539.075378, 96.385056),
        ("Phase5_nose_mask_boxPanal.png", 813.557922, 62.500317), ("Phase5_maskPanal.png", 769.621277, 56.501583)],
    6: [("Phase5_spary_bottle_Panal.png", 185.636475, 111.381889), ("Phase5_glow_bottle_Panal.png", 509.081696, 108.382523),
        ("Phase5_glow_bottle_spongePanal.png", 554.963928, 57.47435), ("Phase5_shiner_bottlePanal.png", 768.648499, 107.409752),
        ("Phase5_shiner_bottle_spongePanal.png", 827.500977, 68.499046)],
}
SPOTS4 = [(496, 519), (455, 389), (464, 324), (538, 280), (572, 357), (627, 380)]
HAIRS4 = [("eye_brow_hair_L1.png", 488, 512), ("eye_brow_hair_L2.png", 443, 524), ("eye_brow_hair_L3.png", 417, 495),
          ("eye_brow_hair_L4.png", 489, 486), ("eye_brow_hair_R1.png", 559, 514), ("eye_brow_hair_R2.png", 571, 484)]


def level4(page=1, dirty=True, extras=()):
    face = [S("phase5_body.png", 529.996216, 142.348328), S("phase5_Dress_defult.png", 527.077881, 37.532616),
            S("phase5_face.png", 527.88855, 447.797333), S("phase5_eyeBack_L.png", 455.093109, 456.795441),
            S("phase5_eyeBack_R.png", 620.787842, 454.768829), S("Phase5_Eyeball_left.png", 459.146301, 450.796692),
            S("Phase5_Eyeball_right.png", 607.817627, 451.76947), S("phase5_nose.png", 523.024719, 440.825836),
            S("phase5_LIps_defult.png", 532.91449, 324.985443), S("phase5_eyebrow.png", 526.915771, 508.676392)]
    if dirty:
        face += [S("phase5_eye_blackag.png", 533.887268, 418.857513), S("phase5_face-dot.png", 532.91449, 403.860657),
                 S("phase5_dirty-mask.png", 529.996216, 392.917023), S("phase5_nose_dirty_mask.png", 532.91449, 389.917664)]
        for x, y in SPOTS4:
            face += [S("phase5_pimple_dot.png", x, y), S("phase5_pimple.png", x, y)]
        face += [S(n, x, y) for n, x, y in HAIRS4]
    layer = [S("p1_bgIpad.png", 512, 384, 1.25, 1)] + face + list(extras)
    layer += [S("phase5_eyeUp_L.png", 463, 461), S("phase5_eyeUp_R.png", 600, 462),
              S("phase5_hair_defult.png", 529.023438, 442.852448),
              S("phase5_panel.png", 512, 54.474983, 1.25, 1),
              S("phase5_next.png", 977.307129 + 120, 63.473083), S("phase5_prev.png", 49.773273 - 120, 65.49968)]
    layer += [S(n, x, y) for n, x, y in PAGES4[page]]
    return [L(layer + [bar(4, -110, 1.0, 220)], 0.8)]


SCENES.update({
    "level4_start": lambda: level4(1),
    "level4_tools": lambda: level4(3, False, [
        S("Phase5_dirty_mask.png", 535.994934, 434.827118, op=0.8),
        S("Phase5_cucumber_left.png", 455, 395, ay=0), S("Phase5_Eyecream_Right.png", 612, 371, ay=-0.2),
        S("Phase5_nose_mask_on_face.png", 531, 371, ay=-0.2),
        S("Phase5_shower.png", 760, 330, ax=0.8, ay=0), S("showerDumy.png", 760 - 140, 330, rot=-50, op=0.6),
        S("phase4_Water_Drop_animation.png", 413, 408), S("phase4_Water_Drop_animation.png", 590, 312),
        S("Phase5_eye_brow_animation_1.png", 330, 300, ax=0.2, ay=0), S("pimplyeDumy.png", 330 + 86, 300 + 196, op=0.6)]),
    "level4_tools2": lambda: level4(6, False, [
        S("Phase5_mask.png", 527, 411, op=0.7),
        S("Phase5_dirty_mask_brush.png", 700, 250, ax=0.8, ay=0), S("pimplyeDumy.png", 700 - 55, 250 + 154, op=0.6),
        S("Phase5_spary_bottle.png", 380, 200, ax=0.5, ay=0), S("pimplyeDumy.png", 380 + 35, 200 + 172, op=0.6),
        S("Phase5_steamer.png", 800, 150, ax=0.5, ay=0),
        S("Phase5_moving_pimple_remover.png", 640, 120, ax=0.5, ay=0), S("pimplyeDumy2.png", 640 - 35, 120 + 195, 0.1),
        S("Phase5_cotton_use.png", 300, 330, ax=0.5, ay=0),
        S("Phase5_glow_bottle_sponge.png", 880, 450, ax=0.5, ay=0),
        S("Phase5_towel-use.png", 200, 500, ax=0.5, ay=0)]),
})


# ------------------------------------------------------------------ level 5
SLOTS5 = {1: (71.660545, 545.641541), 2: (79.604813, 451.76947), 3: (80.739708, 351.979736), 4: (85.765671, 263.133636),
          5: (82.685242, 131.323624), 6: (75.713745, 531.698547), 7: (81.712479, 367.949341), 8: (80.739708, 244.164658),
          9: (72.795441, 128.324249)}


def level5(stage="start"):
    made = stage == "end"
    face = [S("ph4_body.png", 529.023438, 136.349594),
            S("ph4_Dress2.png" if made else "ph4_Default_Dress.png", 529.023438 if made else 532.103882, 34.533249 if made else 32.506649),
            S("ph4_face.png", 530.968994, 437.826477),
            S("ph4_lips2_.png" if made else "ph4_LIps_defult.png", 535.022156, 319.06778),
            S("ph4_nose.png", 529.023438, 433.85434),
            S("ph4_lefteye_back.png", 460, 445), S("ph4_righteye_back.png", 625.813782, 434.827118)]
    if made:
        face += [S("ph4_Eyeball_left_big.png", 464.010132, 435.799866), S("ph4_Eyeball_right_big.png", 609.89679, 430.85498)]
    else:
        face += [S("ph4_Eyeball_left_defult.png", 464.98291, 434.827118), S("ph4_Eyeball_right_defult.png", 609.761902, 430.827728),
                 S("ph4_left_eye2.png" if stage == "claw" else "ph4_left_eye1.png", 460.119049, 443.796692),
                 S("ph4_right_eye1.png", 624.841064, 435.799866)]
    face += [S("ph4_eyebrow.png", 537.940491, 490.732117),
             S("ph4_hair_2.png" if made else "ph4_hair_defult.png", 526.915771 if made else 530.968994, 436.853699 if made else 427.826477)]
    if made:
        face += [S("ph4_Blush_left.png", 453, 357), S("ph4_Blush_right.png", 606, 344)]
    layer = [S("Phase4_ipad.png", 512, 384, 1.25, 1)] + face
    if made:
        layer += [S("ph4_leftPink_L_1.png", 462, 442), S("ph4_rightPink_L_1.png", 610, 437)]
    layer.append(S("phase4_panel.png", 85.6 - 120, 342))
    page = (1, 2, 3, 4, 5) if stage != "end" else (6, 7, 8, 9)
    for n in page:
        x, y = SLOTS5[n]
        kids = []
        if n == 4:
            kids = [S("phase4_eyeshadow_brush.png", 58.85244, 59.50095)]
        if n == 7:
            kids = [S("phase4_blush_brush.png", 46.854973, 51.475616)]
        layer.append(S(f"phase4_paneltool{n}.png", x - 120, y, op=1 if n in (1, 6) else 0.6, kids=kids))
    layer += [S("phase4_next.png", 73.768211 - 120, 33.560482, op=0.6), S("phase4_prev.png", 70.687775 - 120, 653.456604, op=0.6)]
    if stage == "claw":
        layer += [S("phase4_usedtool1.png", 395.0114, 587.6067, flipx=True), S("Red_indication.png", 414, 477),
                  S("ph4_Eyeball_left_defult.png", 395.0114 + 20, 587.6067 - 125, op=0.4),
                  S("phase4_usedtool4.png", 700, 500), S("Brush.png", 700 - 43, 500 - 75, 0.3, ay=0, op=0.6),
                  S("phase4_usedtool6.png", 760, 250), S("Brush.png", 760 - 57, 250 + 75, 0.3, ay=0, op=0.6),
                  S("phase4_usedtool5.png", 300, 200), S("Brush.png", 300 - 90, 200 - 45, 0.3, ay=0, op=0.6),
                  S("phase4_usedtool7.png", 900, 420), S("Brush.png", 900 - 48, 420 - 85, 0.3, ay=0, op=0.6)]
    layer.append(S("p1_textpanel.png", 872.57251, 77, kids=[S("doctor_preview.png", 497.913269 + 120, 13.093757, ay=0)]))
    return [L(layer + [bar(5, -110, 1.0, prev_shift=10)], 0.8)]


SCENES.update({"level5_start": lambda: level5("start"), "level5_claw": lambda: level5("claw"),
               "level5_end": lambda: level5("end")})
