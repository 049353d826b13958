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

// recipes from chital_spotted_deer_axis_axis on

// recipes from blue_tit on

// recipes from dog_trunk_cross_section on
import './dog_trunk_cross_section';
import './wet_dog_fur_with_drops';
import './house_mouse';
import './dog_forepaw';
import './kitten';
import './x_chromosome';
import './x_inactivation_cell';
import './coat_colour_skin_cells';
import './sucrose_sugar_molecule';
import './sweet_taste_receptor';
import './cat_tongue_taste_bud';
import './cat_lungs_airways';
import './cat_bronchiole';
import './aedes_mosquito';
import './heartworm';
import './cat_hairball';
import './cat_eye';
import './pupil_blur_view';

// recipes from cracked_hen_egg_yolk on

