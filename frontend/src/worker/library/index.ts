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
import './reticulated_python';
import './green_anaconda';
import './sun_basking_rock';
import './ugandan_health_centre';
import './bonnet_macaque';
import './haemaphysalis_spinigera_tick';
import './kyasanur_forest_disease_virus';
import './forest_leaf_litter';
import './dry_ice_specimen_box';
import './domestic_rooster';
import './rooster_ear_cutaway';
import './turbofan_jet_engine';
import './sound_level_meter';
import './ocellaris_clownfish';
import './sex_steroid_hormone';

import './narrator_doctor';
import './young_outreach_worker';
import './curious_narrator';
import './student';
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
import './chital_deer';
import './african_cheetah';
import './indian_leopard';
import './cheetah_paw_underside';
import './collar_neck';
import './dog_eye';
import './dog_brain';
import './human_face';
import './rhesus_macaque_face';
import './human_brain_fusiform_face_area';
import './dna_enhancer_switch';

// recipes from blue_tit on
import './bird_dropping';
import './hen_egg_with_embryo';
import './bird_excretory_tract';
import './rock_pigeon';
import './cattle_skin_screwworm_wound';
import './new_world_screwworm_larva';
import './screwworm_fly';
import './cat_vertebral_column';
import './inner_ear_balance_organ';
import './tbxt_homologous_chromosome_pair';
import './domestic_tabby_cat';
import './manx_cat';
import './sea_fish_mackerel';
import './methylmercury';
import './pug';
import './bamboo_tail_tube';
import './skin_sweat_gland';
import './blue_tit';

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
import './hen_egg_white_and_brown';
import './cracked_hen_egg_yolk';
import './eggshell_section';
import './indian_country_hen_brown';
import './indian_oil_sardine';
import './common_octopus';
import './octopus_three_hearts';
import './hemoglobin_tetramer';
import './hemocyanin_oxygen_carrier';
import './pig_cell_surface_alpha_gal';
import './pig_kidney';
import './crispr_cas9_dna';
import './igg_antibody';
import './pig_virus_perv_pcmv';
import './golden_labrador_puppy';
import './forearm_in_torn_sleeve';
import './wooden_baby_gate';
import './puppy_milk_teeth_jaws';

