// The subject library's recipes, one module per subject.
import './measuring_tape';
import './energy_flame';
import './lenacapavir_vial';
import './daily_prevention_pill_blister';
import './wall_calendar_page';
import './price_tag_with_coins';
import './sound_waves';
import './hen_egg';
import './sky_light_sun_and_moon';
import './incandescent_light_bulb';
import './speaker_volume_knob';
import './treat_dispensing_ball';
import './ice_cream_scoop_on_cone';
import './ripe_mango';
import './indian_rupee_coin';
import './rope_tug_toy';

// recipes from reticulated_python on

// recipes from gecko_toe_setae on
import './insect_compound_eye';
import './night_flying_moth_side_view';
import './cockroach_gel_bait';
import './sugar_molecule_glucose_fructose';
import './cockroach_taste_sensillum';
import './german_cockroach_blattella_germanica';
import './tokay_gecko_foot';
import './gecko';
import './iron_kettle_weight';
import './clear_adhesive_tape';
import './atom_electron_cloud';
import './rough_nano_surface';
import './gecko_toe_setae';

// recipes from chital_spotted_deer_axis_axis on

// recipes from blue_tit on

// recipes from dog_trunk_cross_section on

// recipes from cracked_hen_egg_yolk on

